/*
 * Drives the gallery's demo scene and two separate developers' captures. The demo's methods
 * forward to the screenshot manager, if there is one, with a button and, for camera shots, the
 * cameras to use; each frame it also refreshes the clock text. Screenshot keeps a single instance
 * across scene loads and hides chosen objects through a routine that spans the end of a frame.
 * ScreenShot works alone: it captures the screen and saves it as an image.
 */
#include "gallery/gallery_demo.h"

#include <cmath>

#include <fmt/format.h>

#include "gallery/screenshot_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {

CT_COMPONENT(MobileScreenshotDemo);
CT_COMPONENT(Screenshot);
CT_COMPONENT(ScreenShot);

void MobileScreenshotDemo::Describe(Type<MobileScreenshotDemo>& type) {
    type.Field("screenshotSingleCameraButton", &MobileScreenshotDemo::screenshotSingleCameraButton)
        .Field("screenshotCameraListButton", &MobileScreenshotDemo::screenshotCameraListButton)
        .Field("screenshotUIButton", &MobileScreenshotDemo::screenshotUIButton)
        .Field("cameraList", &MobileScreenshotDemo::cameraList)
        .Field("timeText", &MobileScreenshotDemo::timeText)
        .Method("GetScreenshot", &MobileScreenshotDemo::GetScreenshot)
        .Method("GetScreenshotWithSingleCamera", &MobileScreenshotDemo::GetScreenshotWithSingleCamera)
        .Method("GetScreenshotWithCameraList", &MobileScreenshotDemo::GetScreenshotWithCameraList)
        .Method("ClearAllScreenshots", &MobileScreenshotDemo::ClearAllScreenshots);
}

void MobileScreenshotDemo::GetScreenshot() {
    if (auto* m = MobileScreenshotManager::Instance()) m->GetScreenshot(screenshotUIButton.get());
}

void MobileScreenshotDemo::GetScreenshotWithSingleCamera(int index) {
    // The index comes from the caller, so it is checked against the list before use; with three
    // cameras, 0 to 2 pass.
    if (index < 0 || index >= static_cast<int>(cameraList.size())) {
        Log::Error("No camera {} in the demo's list", index);
        return;
    }
    if (auto* m = MobileScreenshotManager::Instance())
        m->GetScreenshot(cameraList[static_cast<size_t>(index)].get(), screenshotSingleCameraButton.get());
}

void MobileScreenshotDemo::GetScreenshotWithCameraList() {
    std::vector<Camera*> cameras;
    // Empty entries are dropped, so the manager gets a list without null cameras, possibly an
    // empty one.
    for (const Ref<Camera>& c : cameraList)
        if (c) cameras.push_back(c.get());
    if (auto* m = MobileScreenshotManager::Instance())
        m->GetScreenshot(cameras, screenshotCameraListButton.get());
}

void MobileScreenshotDemo::ClearAllScreenshots() {
    if (auto* m = MobileScreenshotManager::Instance()) m->ClearAllScreenshots();
}

void MobileScreenshotDemo::OnFrame() {
    if (timeText) {
        const DateTime now = Calendar::Now();
        // The fraction of the uptime gives 0 to 999: at 12.345 s since start-up the text ends in
        // about 345.
        const int millis = static_cast<int>(std::fmod(Time::RealSinceStartup(), 1.0) * 1000);
        timeText->text = fmt::format("{:02}:{:02}:{:02}  {:03}", now.hour, now.minute, now.second, millis);
    }
    if (Input::GetKeyUp("Escape")) Application::Current().Quit();
}

// ---- Developers' captures --------------------------------------------------------------------------

void Screenshot::Describe(Type<Screenshot>& type) {
    type.Field("disableGameObject", &Screenshot::disableGameObject)
        .Method("GetScreenShot", &Screenshot::GetScreenShot)
        .Method("Init", &Screenshot::Init);
}

namespace {
// Held by the application rather than by a scene, so the next scene's copy can find the instance
// that was kept.
struct KeptScreenshot {
    Ref<Screenshot> instance;
};
}  // namespace

void Screenshot::Init() {
    const std::string old = gameObject().name();
    gameObject().SetName("Screenshot");
    Log::Info("{} -> Init :{}", old, gameObject().name());
}

void Screenshot::OnStart() {
    Log::Info("{} Start :{}", gameObject().name(), Time::RealSinceStartup());
    auto& kept = Application::Current().Get<KeptScreenshot>();
    // A later copy removes itself and returns before Init, leaving the kept instance registered.
    if (kept.instance && kept.instance.get() != this) {
        // On an object of its own, the duplicate goes together with that object. On the kept
        // instance's object just this component may go, or the kept one would be destroyed with
        // it.
        if (&kept.instance->gameObject() != &gameObject())
            Destroy(&gameObject());
        else
            Destroy(this);
        return;
    }
    Init();
    kept.instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
}

void Screenshot::GetScreenShot() { StartRoutine(HideForOneFrame()); }

// Records which listed objects are active, switches those off, waits for the end of the frame and
// puts the recorded states back. For an active, an empty and an inactive entry the record is true,
// false, false, and just the first is touched.
Routine Screenshot::HideForOneFrame() {
    disableGameObjectPreState.clear();
    for (const Ref<GameObject>& go : disableGameObject) {
        // One state is stored per entry, empty ones included, so that both lists share the same
        // index when the states are restored.
        disableGameObjectPreState.push_back(go && go->activeSelf());
        if (go && go->activeSelf()) go->SetActive(false);
    }
    // The objects must stay hidden until the frame has been drawn; restoring them before this wait
    // would leave them in the picture.
    co_await EndOfFrame{};
    // SetActive is called just where the state now differs from the record, so an object switched
    // on during the wait is switched off again.
    for (size_t i = 0; i < disableGameObject.size(); ++i)
        if (const Ref<GameObject>& go = disableGameObject[i];
            go && go->activeSelf() != disableGameObjectPreState[i])
            go->SetActive(disableGameObjectPreState[i]);
}

std::string Screenshot::GetSceneName() { return SceneManager::GetActiveScene().name(); }

std::string Screenshot::GetFileName() {
    const DateTime now = Calendar::Now();
    return fmt::format("{}{}-{}-{}-{}-{}-{}", GetSceneName(), now.year, now.month, now.day, now.hour,
                       now.minute, now.second);
}

std::string Screenshot::FolderSeparatedStr() {
    // Judges the separator by the data folder's own path: one forward slash anywhere in it selects
    // "/".
    return Application::Current().options().dataDir.string().find('/') != std::string::npos ? "/" : "\\";
}

std::string Screenshot::GetPreFileLocation() {
    // Reads the key that SaveFileLocationHistroy writes, and falls back to the data folder until
    // something has been saved there.
    return Prefs::HasKey("Location") ? Prefs::GetString("Location")
                                     : Application::Current().options().dataDir.string();
}

void Screenshot::SaveFileLocationHistroy(const std::string& targetLocation) {
    Prefs::SetString("Location", targetLocation);
}

void ScreenShot::OnFrame() {
    // GetKeyDown reports the press itself, so holding Space does not capture on each frame.
    if (!Input::GetKeyDown("Space")) return;
    const DateTime now = Calendar::Now();
    const auto file = Application::Current().options().dataDir /
                      fmt::format("{:04}-{:02}-{:02}-{:02}-{:02}-{:02}.png", now.year, now.month, now.day,
                                  now.hour, now.minute, now.second);
    std::string error;
    TexturePtr screen = RenderSystem::Get().Capture(&error);
    // The test stops at a missing capture, so Save never dereferences a null texture; either step
    // reports its reason through the same string.
    if (!screen || !ImageIo::Save(*screen, file, &error)) Log::Error("The screen cannot be saved: {}", error);
}

}  // namespace ct
