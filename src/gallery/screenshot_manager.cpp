/*
 * Takes screenshots, saves them as files and feeds the gallery with the list of saved ones. Both
 * kinds of capture take the `inProcess` lock, shape the picture in `DealScreenShot`, write it with
 * `TextureToFile` and offer the record to the preview, which leaves the lock held when it accepts.
 * The screen capture runs as a routine until the end of the frame, while camera captures finish
 * within the call. `Show` reads the folder anew, merges it into `dataList` and hands that list to
 * the pager. The current manager and the save folder are kept in the state that `Gallery` returns.
 */
#include "gallery/screenshot_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include <fmt/format.h>

#include "foundation/time/time_manager.h"
#include "gallery/gallery_button.h"
#include "gallery/gallery_state.h"
#include "gallery/save_preview.h"
#include "gallery/screenshot_pager.h"
#include "gallery/texture_utility.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/components/camera.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"

namespace ct {

CT_COMPONENT(MobileScreenshotManager);

namespace fs = std::filesystem;

GalleryRunState& Gallery() { return Application::Current().Get<GalleryRunState>(); }

const std::vector<std::string>& MobileScreenshotManager::invalidCharList() {
    static const std::vector<std::string> list = {"\\", "/", ":", "*", "?", "\"", "|", "<", ">"};
    return list;
}

// The capture methods are wrapped in lambdas to choose an overload; a bare null pointer would fit
// both the button and the camera version, hence the cast. `shotCount` has a setter that does
// nothing, so writing it leaves the list alone.
void MobileScreenshotManager::Describe(Type<MobileScreenshotManager>& type) {
    type.Field("screenshotAutoShow", &MobileScreenshotManager::screenshotAutoShow)
        .Field("screenshotLogo", &MobileScreenshotManager::screenshotLogo)
        .Field("screenshotLogoAlpha", &MobileScreenshotManager::screenshotLogoAlpha)
        .Field("screenshotLogotAnchor", &MobileScreenshotManager::screenshotLogotAnchor)
        .Field("addLogo", &MobileScreenshotManager::addLogo)
        .Field("limitScreenshotSize", &MobileScreenshotManager::limitScreenshotSize)
        .Field("screenshotTargetSize", &MobileScreenshotManager::screenshotTargetSize)
        .Field("scrollViewCanvas", &MobileScreenshotManager::scrollViewCanvas)
        .Field("pictureFormat", &MobileScreenshotManager::pictureFormat)
        .Field("inProcess", &MobileScreenshotManager::inProcess)
        .Field("initFlag", &MobileScreenshotManager::initFlag)
        .Property(
            "shotCount", [](const MobileScreenshotManager& m) { return static_cast<int>(m.dataList.size()); },
            [](MobileScreenshotManager&, int) {})
        .Method("GetScreenshot",
                [](MobileScreenshotManager& m) { m.GetScreenshot(static_cast<Button*>(nullptr)); })
        .Method("GetScreenshotWithButton", [](MobileScreenshotManager& m, Button* b) { m.GetScreenshot(b); })
        .Method("GetScreenshotOfMainCamera",
                [](MobileScreenshotManager& m) { m.GetScreenshot(Camera::main(), nullptr); })
        .Method("Show", [](MobileScreenshotManager& m) { m.Show(0); })
        .Method("ShowAt", [](MobileScreenshotManager& m, int index) { m.Show(index); })
        .Method("Hide", &MobileScreenshotManager::Hide)
        .Method("ClearAllScreenshots", &MobileScreenshotManager::ClearAllScreenshots)
        .Method("UnlockScreenshotProcess", &MobileScreenshotManager::UnlockScreenshotProcess);
}

// Looks in three places, cheapest first: the remembered manager, one already in the scene, then a
// fresh copy of the template. The result is null when the template has no manager, so callers must
// check it.
MobileScreenshotManager* MobileScreenshotManager::Instance() {
    auto& state = Gallery();
    if (state.manager) return state.manager.get();
    if (auto* found =
            Application::Current().world().FindObjectOfType(TypeOf<MobileScreenshotManager>(), false)) {
        state.manager = static_cast<MobileScreenshotManager*>(found);
        return state.manager.get();
    }
    GameObject* copy = Instantiate("MobileScreenshotManager");
    auto* made = copy ? copy->GetComponent<MobileScreenshotManager>() : nullptr;
    if (!made) {
        Log::Error("The gallery template \"MobileScreenshotManager\" has no manager");
        return nullptr;
    }
    state.manager = made;
    // Does nothing when `OnCreate` has already initialised the copy, because `initFlag` lets the
    // body of `Init` run once.
    made->Init();
    return made;
}

void MobileScreenshotManager::OnCreate() {
    // The first manager stays the current one; a second one in the scene initialises itself but
    // does not take its place.
    if (!Gallery().manager) Gallery().manager = this;
    Init();
}

void MobileScreenshotManager::OnReset() { gameObject().SetName(GetShortTypeName<MobileScreenshotManager>()); }

void MobileScreenshotManager::Init() {
    if (initFlag) return;
    initFlag = true;
    if (scrollViewCanvas) scrollViewCanvas->gameObject().SetActive(false);
    if (screenshotAutoShow) screenshotAutoShow->gameObject().SetActive(false);
    // The wanted size is kept before the fitted one overwrites it. `RefitTargetSize` starts from
    // this value, so repeated resizes do not fit an already fitted size again and again.
    wantedSize_ = screenshotTargetSize;
    fittedScreen_ = {Screen::width(), Screen::height()};
    screenshotTargetSize = TextureUtility::GetFitScreenshotSize(screenshotTargetSize);
}

void MobileScreenshotManager::RefitTargetSize() {
    const ivec2 screen{Screen::width(), Screen::height()};
    // Before `Init` there is no wanted size to fit, only the zero default, so nothing is touched.
    if (!initFlag || screen == fittedScreen_) return;
    fittedScreen_ = screen;
    screenshotTargetSize = TextureUtility::GetFitScreenshotSize(wantedSize_);
}

// ---- Capture ---------------------------------------------------------------------------------------

void MobileScreenshotManager::LockScreenshotProcess(Button* evt) {
    // Assigned even when null, so that a capture without a button does not make the later unlock
    // enable the button of an earlier capture.
    screenshotButton = evt;
    if (evt) evt->SetEnabled(false);
    inProcess = true;
}

// Also registered as a method for scene data, since a capture accepted by the preview leaves the
// lock to be released from outside this class's capture code. Calling it without a lock does no
// harm: the button is enabled and the flag is false already.
void MobileScreenshotManager::UnlockScreenshotProcess() {
    if (screenshotButton) screenshotButton->SetEnabled(true);
    inProcess = false;
}

void MobileScreenshotManager::GetScreenshot(Button* evt,
                                            std::function<void(const ScreenshotDataPtr&)> callback) {
    // A request made during another capture is dropped, not queued, and its callback is not
    // called.
    if (inProcess) return;
    LockScreenshotProcess(evt);
    getScreenshotCallbackAction = std::move(callback);
    bool paused = false;
    if (screenshotAutoShow && screenshotAutoShow->enableAutoShow && screenshotAutoShow->setTimeScale) {
        // Time stops before the routine waits for the end of the frame. `paused` travels with the
        // lambda, so `OnScreenshot` restores the scale only if this capture was the one to stop
        // it.
        TimeManager::SetScale(0);
        paused = true;
    }
    StartRoutine(
        RenderScreenToTexture([this, paused](const ScreenshotDataPtr& data) { OnScreenshot(data, paused); }));
}

// The callback is taken by value because the coroutine outlives the call that starts it; a
// reference to the caller's temporary would dangle after the first `co_await`.
Routine MobileScreenshotManager::RenderScreenToTexture(
    std::function<void(const ScreenshotDataPtr&)> callback) {
    co_await EndOfFrame{};
    std::string error;
    TexturePtr screen = RenderSystem::Get().Capture(&error);
    ScreenshotDataPtr data;
    if (!screen) {
        Log::Error("The screen cannot be read: {}", error);
        // A failed read still yields a record, an empty one, and still reaches the callback.
        // Otherwise `OnScreenshot` would not run and the lock and the stopped time would stay.
        data = std::make_shared<ScreenshotData>();
    } else {
        data = TextureToFile(DealScreenShot(screen), GetFullFileName(pictureFormat));
    }
    currnetScreenshotData = data;
    callback(data);
}

void MobileScreenshotManager::OnScreenshot(const ScreenshotDataPtr& data, bool pausedByCapture) {
    // When the preview accepts the record, the lock and the time scale are left as they are. When
    // there is no preview or it declines, both are undone here at once.
    if (!screenshotAutoShow || !screenshotAutoShow->ShowWithCheck(data)) {
        UnlockScreenshotProcess();
        if (pausedByCapture) TimeManager::SetScale(1);
    }
    // The callback receives the record of a failed capture too, so it has to test for an empty
    // path.
    if (getScreenshotCallbackAction) getScreenshotCallbackAction(data);
}

ScreenshotDataPtr MobileScreenshotManager::GetScreenshot(Camera* targetCamera, Button* evt) {
    if (!targetCamera) return nullptr;
    return GetScreenshot(std::vector<Camera*>{targetCamera}, evt);
}

// Null means that no capture was started; a record with an empty path means that drawing or saving
// failed. The result goes back by return value only, and `getScreenshotCallbackAction` is not
// called.
ScreenshotDataPtr MobileScreenshotManager::GetScreenshot(const std::vector<Camera*>& targetCameraList,
                                                         Button* evt) {
    if (inProcess) return nullptr;
    LockScreenshotProcess(evt);
    std::string error;
    TexturePtr picture =
        RenderSystem::Get().RenderCameras(targetCameraList, Screen::width(), Screen::height(), &error);
    ScreenshotDataPtr data;
    if (!picture) {
        Log::Error("The cameras cannot be drawn: {}", error);
        data = std::make_shared<ScreenshotData>();
    } else {
        data = TextureToFile(DealScreenShot(picture), GetFullFileName(pictureFormat));
    }
    currnetScreenshotData = data;
    const bool shown = screenshotAutoShow && screenshotAutoShow->ShowWithCheck(data);
    if (!shown) UnlockScreenshotProcess();
    // The cameras are drawn already, so time is stopped only once the preview is really showing,
    // and there is nothing to undo when it declines.
    if (shown && screenshotAutoShow->enableAutoShow && screenshotAutoShow->setTimeScale)
        TimeManager::SetScale(0);
    return data;
}

// Scaling comes before the logo, so the stamp is laid on the picture at its final size and is not
// shrunk with it. With both steps switched off the source texture itself is returned, not a copy.
TexturePtr MobileScreenshotManager::DealScreenShot(const TexturePtr& source) {
    RefitTargetSize();
    TexturePtr picture = source;
    if (limitScreenshotSize) picture = TextureUtility::ScaleTexture(*source, screenshotTargetSize);
    if (addLogo && screenshotLogo)
        return TextureUtility::CombineTexture(picture, screenshotLogo, screenshotLogotAnchor,
                                              screenshotLogoAlpha);
    return picture;
}

// ---- Files -----------------------------------------------------------------------------------------

ScreenshotDataPtr MobileScreenshotManager::TextureToFile(const TexturePtr& tex, const std::string& path) {
    auto record = std::make_shared<ScreenshotData>();
    if (path.empty()) {
        Log::Info("invalid file path");
        return record;
    }
    const fs::path file(path);
    fs::path part = file;
    // The suffix is added behind the full name, so "a.jpg" becomes "a.jpg.part". Its extension is
    // then ".part", which `LoadScreenshotPaths` skips, so a half-written file does not show up in
    // the gallery.
    part += ".part";
    try {
        std::string error;
        const std::string ext = file.extension().string();
        std::vector<uint8_t> bytes = ext == ".png" || ext == ".PNG" ? ImageIo::EncodePng(*tex, &error)
                                                                    : ImageIo::EncodeJpeg(*tex, 100, &error);
        if (bytes.empty()) throw std::runtime_error(error.empty() ? "the picture cannot be encoded" : error);
        fs::create_directories(file.parent_path());
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // Closing flushes the buffered bytes, so a full disk may show only now; the stream is
            // therefore tested after the close and before the rename.
            out.close();
            if (!out) throw std::runtime_error("cannot write " + part.string());
        }
        fs::rename(part, file);  // whole or not at all
        Log::Info("Save Screenshot {}", path);
        // The path is set only after the rename, so a record with a path stands for a finished
        // file. Keeping the texture spares `ScreenshotData::Load` from decoding what was just
        // encoded.
        record->path = path;
        record->tex = tex;
    } catch (const std::exception& e) {
        // The overload with an error code does not throw for a file that cannot be removed, so the
        // first error is still the one logged.
        std::error_code ec;
        fs::remove(part, ec);
        Log::Error("{}", e.what());
        return std::make_shared<ScreenshotData>();
    }
    return record;
}

// An empty path stands for the data folder. A path with both kinds, such as "C:\a/b", gets the
// slash.
std::string MobileScreenshotManager::FolderSeparatedStr(const std::string& path) {
    const std::string p = path.empty() ? Application::Current().options().dataDir.string() : path;
    // A backslash only for a path written with backslashes alone: a relative folder name without
    // any separator is a folder of this platform, whose separator is the slash.
    const bool backslashes = p.find('\\') != std::string::npos && p.find('/') == std::string::npos;
    return backslashes ? "\\" : "/";
}

std::string MobileScreenshotManager::RemoveInvlidFileNameChar(std::string filename) {
    for (const std::string& bad : invalidCharList())
        for (auto at = filename.find(bad); at != std::string::npos; at = filename.find(bad, at))
            filename.erase(at, bad.size());
    return filename;
}

// With the data folder "/data" and the product name "My:Game" the result is "/data/MyGame/". A
// result is remembered in the run state, but the empty one is not, so a missing data folder is
// looked up again at the next call.
std::string MobileScreenshotManager::GetScreenshotFolder() {
    auto& state = Gallery();
    if (!state.targetSaveFolderPath.empty()) return state.targetSaveFolderPath;
    const std::string persistent = Application::Current().options().dataDir.string();
    if (persistent.empty()) return {};  // a run with no data folder keeps no shots
    std::string base = persistent;
    const std::string sep = FolderSeparatedStr(base);
    if (!base.ends_with(sep)) base += sep;
    std::string folder = base + RemoveInvlidFileNameChar(Application::Current().options().productName) + sep;
    try {
        fs::create_directories(folder);
        // Listing the folder is the test: creating a folder that exists succeeds even where it may
        // not be read, while the iterator throws and leads to the fallback.
        for (const auto& entry : fs::directory_iterator(folder)) (void)entry;
    } catch (const std::exception&) {
        Log::Error("ScreenShot --> Save Folder:{} Access Denied! --> Use Self persistentDataPath Folder:{}",
                   folder, persistent);
        folder = persistent + FolderSeparatedStr(persistent);
    }
    Log::Info("ScreenShot Folder: {}", folder);
    state.targetSaveFolderPath = folder;
    return folder;
}

// The extension chosen here also decides the encoding, since `TextureToFile` looks only at the
// path. An empty result means there is no folder, and `TextureToFile` turns it into an empty
// record.
std::string MobileScreenshotManager::GetFullFileName(const std::string& formatStr) {
    const std::string ext = formatStr.empty() || formatStr == "jpg" ? ".jpg" : ".png";
    const std::string folder = GetScreenshotFolder();
    if (folder.empty()) return {};
    const DateTime now = Calendar::Now();
    // Fixed widths and the order from year down to second make sorting by name the same as sorting
    // by time, which `LoadScreenshotPaths` relies on.
    const std::string stem = fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}", now.year, now.month, now.day,
                                         now.hour, now.minute, now.second);
    // A second shot within the same second gets a number of its own rather than replacing the first.
    std::string name = folder + stem + ext;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) && n < 100; ++n)
        name = folder + fmt::format("{}_{:02}{}", stem, n, ext);
    return name;
}

// The whole name has to match: fourteen digits with "_02.jpg" or ".png" behind them pass, while
// "_2.jpg" or a trailing ".part" does not. The save folder can fall back to the data folder
// itself, so this test is what spares other files there.
bool MobileScreenshotManager::IsShotFileName(const std::string& name) {
    static const std::regex shot(R"(\d{14}(_\d{2})?\.(jpg|png))");
    return std::regex_match(name, shot);
}

std::vector<std::string> MobileScreenshotManager::LoadScreenshotPaths() {
    std::vector<std::string> paths;
    const std::string folder = GetScreenshotFolder();
    if (folder.empty()) return paths;
    try {
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".part") continue;
            paths.push_back(entry.path().string());
        }
    } catch (const std::exception& e) {
        Log::Error("Search screenshots path error :{}", e.what());
        return {};
    }
    // Descending text order puts the newest first, even within one second: "_" sorts after ".", so
    // the shot ending in "_02.jpg" comes before the plain one.
    std::sort(paths.begin(), paths.end(), std::greater<>());
    return paths;
}

// Only the width counts, and the screen's proportions are kept: a 1920x1080 screen with an initial
// width of 960 is divided by 2 and gives 960x540. A width of zero, or one not below the screen's,
// returns the screen size.
vec2 MobileScreenshotManager::GetFitScreenSize(vec2 initSize) {
    vec2 size(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (initSize.x > 0 && initSize.x < size.x) size /= size.x / initSize.x;
    return size;
}

bool MobileScreenshotManager::CheckPreloadScreenshotFlag(
    const std::vector<Ref<MobileScreenshotElement>>& preloadList, const ScreenshotDataPtr& data) {
    return std::any_of(preloadList.begin(), preloadList.end(), [&](const Ref<MobileScreenshotElement>& e) {
        return e && Equals(e->data.get(), data.get());
    });
}

// ---- The gallery screen ----------------------------------------------------------------------------

void MobileScreenshotManager::Show(int index) {
    MobileScreenshotBrowerButton::ClearElementCount();
    screenshotFilePathList = LoadScreenshotPaths();
    // The list always follows the folder: shots deleted meanwhile go, new ones come in, whatever the count.
    std::erase_if(dataList, [&](const ScreenshotDataPtr& d) {
        return !d || std::find(screenshotFilePathList.begin(), screenshotFilePathList.end(), d->path) ==
                         screenshotFilePathList.end();
    });
    // Both lists run newest first, so one pass merges them: with files C, B, A and records B, A,
    // the mismatch at 0 inserts C and the rest line up.
    for (size_t i = 0; i < screenshotFilePathList.size(); ++i)
        if (i >= dataList.size() || dataList[i]->path != screenshotFilePathList[i])
            dataList.insert(dataList.begin() + static_cast<std::ptrdiff_t>(i),
                            std::make_shared<ScreenshotData>(screenshotFilePathList[i]));
    // If the old records stood in another order, insertions push them behind the wanted ones; the
    // cut removes these leftovers.
    dataList.resize(screenshotFilePathList.size());
    if (!scrollViewCanvas) return;
    scrollViewCanvas->Load(dataList, index);
    scrollViewCanvas->gameObject().SetActive(true);
}

void MobileScreenshotManager::Hide() {
    if (scrollViewCanvas) {
        scrollViewCanvas->gameObject().SetActive(false);
        // The pager sets the scale to 0 on its frames, so it is switched off first and time is
        // then set running again.
        if (scrollViewCanvas->setTimeScale) TimeManager::SetScale(1);
    }
}

// The first file that cannot be deleted ends the loop, and the remaining shots stay on disk.
void MobileScreenshotManager::ClearAllScreenshots() {
    try {
        for (const std::string& path : LoadScreenshotPaths())
            if (IsShotFileName(fs::path(path).filename().string())) fs::remove(path);
    } catch (const std::exception& e) {
        Log::Error("Clear Screenshot Error : {}", e.what());
    }
    // A closed gallery needs no refresh here, because the next `Show` drops records whose files
    // are gone.
    if (scrollViewCanvas && scrollViewCanvas->gameObject().activeInHierarchy()) {
        dataList.clear();
        scrollViewCanvas->Load(dataList, -1);
    }
    MobileScreenshotBrowerButton::ClearElementCount();
}

}  // namespace ct
