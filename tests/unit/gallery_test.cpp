// The screenshot gallery: picture operations, shot files, the folder list, the pager and the badge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/render/render_backend.h"
#include "gallery/gallery_button.h"
#include "gallery/gallery_demo.h"
#include "gallery/gallery_state.h"
#include "gallery/save_preview.h"
#include "gallery/screenshot_manager.h"
#include "gallery/screenshot_pager.h"
#include "gallery/texture_utility.h"
#include "platform/core/screen.h"
#include "platform/input/input_events.h"
#include "platform/render/components/camera.h"
#include "platform/render/image_io.h"
#include "platform/scene/prefab.h"
#include "platform/storage/prefs.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotFolder, TheSeparatorIsTheSlashUnlessThePathIsWrittenWithBackslashesAlone) {
    TestApp t;
    // The last two cases mark the border: backslashes alone give a backslash, but one slash among
    // them is enough for a slash. A path with neither, such as "shots", gets a slash too.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/player/.local/share", "/"}, {"shots", "/"}, {"C:\\Users\\player", "\\"}, {"a/b\\c", "/"}};
    for (const auto& [path, sep] : cases)
        EXPECT_EQ(MobileScreenshotManager::FolderSeparatedStr(path), sep) << path;
}

TEST(TextureUtility, FitSizesFollowTheScreenInStepsOfFivePercentAndEights) {
    TestApp t;
    // The wanted size is a limit, and the screen is shrunk in steps of 5% until it fits. For
    // 2340x1080 under 1920x1080, 85% is 1989 wide and too much, while 80% gives 1872x864. Each
    // side then goes down to a multiple of 8: 75% of 2436x1125 is 1827x843.75 and becomes
    // 1824x840. On the upright 1080x2340 screen the limit is turned as well.
    struct Case {
        int w, h;
        vec2 want, fitted;
    } cases[] = {
        {2340, 1080, {1920, 1080}, {1872, 864}}, {2436, 1125, {1920, 1080}, {1824, 840}},
        {2400, 1080, {1920, 1080}, {1920, 864}}, {1080, 2340, {1920, 1080}, {864, 1872}},
        {1280, 720, {1920, 1080}, {1280, 720}},  {1366, 768, {1920, 1080}, {1360, 768}},
        {2436, 1125, {1824, 840}, {1704, 784}},
    };
    // The last case asks for the result of the second one on the same screen and gets a smaller
    // size: 75% is 1827 wide, just over 1824, so 70% is taken. A fitted size must therefore not be
    // fitted again.
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        EXPECT_EQ(TextureUtility::GetFitScreenshotSize(c.want), c.fitted) << c.w << "x" << c.h;
    }
    // The log line carries the screen and the fitted size, so only the first of the seven cases
    // can have written this one.
    EXPECT_EQ(t.LogCount("Screen Size (2340, 1080), Target Size (1872, 864)"), 1);
}

TEST(TextureUtility, TheLogoLandsAtItsAnchorBlendsByAlphaAndIsClippedWhenTooLarge) {
    TestApp t;
    // The picture is 20x10 and the logo 4x2, so at the lower right the logo covers x 16 to 19 and
    // y 0 to 1: row 0 is the bottom one.
    auto picture = std::make_shared<Texture>(20, 10, Color::Black());
    auto logo = std::make_shared<Texture>(4, 2, Color{1, 0, 0, 1});
    logo->SetPixel(0, 0, Color{1, 0, 0, 0});  // a clear pixel leaves the picture alone
    auto stamped = TextureUtility::CombineTexture(picture, logo, TextAnchor::LowerRight);
    // Inside the logo's area, but under its clear pixel, so black shows through; (17, 0) next to
    // it is red. (15, 0) below is the first column outside the logo.
    EXPECT_EQ(stamped->GetPixel(16, 0), Color::Black());
    EXPECT_EQ(stamped->GetPixel(17, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(stamped->GetPixel(19, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(stamped->GetPixel(15, 0), Color::Black());
    EXPECT_EQ(picture->GetPixel(19, 1), Color::Black()) << "the source is not changed";

    // Odd margins: the smaller one on the left.
    auto wide = std::make_shared<Texture>(9, 1, Color::Black());
    auto bar = std::make_shared<Texture>(4, 1, Color::White());
    // 9 - 4 leaves 5 columns of margin, split into 2 on the left and 3 on the right, so the bar
    // covers columns 2 to 5. At an opacity of 0.5, white over black comes out as 0.5, give or take
    // rounding.
    auto centred = TextureUtility::CombineTexture(wide, bar, TextAnchor::MiddleCenter, 0.5f);
    EXPECT_EQ(centred->GetPixel(1, 0), Color::Black());
    EXPECT_NEAR(centred->GetPixel(2, 0).r, 0.5f, 0.01f);
    EXPECT_NEAR(centred->GetPixel(5, 0).r, 0.5f, 0.01f);
    EXPECT_EQ(centred->GetPixel(6, 0), Color::Black());

    auto huge = std::make_shared<Texture>(30, 30, Color::White());
    // The result keeps the size of the picture, 20x10, and not that of the 30x30 logo; the parts
    // of the logo that stick out are dropped.
    auto clipped = TextureUtility::CombineTexture(picture, huge, TextAnchor::UpperLeft);
    EXPECT_EQ(clipped->width(), 20);
    EXPECT_EQ(clipped->GetPixel(0, 0), Color::White()) << "a logo larger than the picture covers it, clipped";

    auto same = TextureUtility::ScaleTexture(*picture, 20, 10);
    EXPECT_NE(same.get(), picture.get()) << "rescaling to the same size still makes a new picture";
}

/// A game with a data folder of its own, real picture coders and a manager built from its template.
struct GalleryFixture : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Must stay declared before the app, since members are built in this order and the app takes
    // this path.
    fs::path data = fs::temp_directory_path() / ("ct-gallery-" + std::to_string(::getpid()));
    // The clock is set to a fixed moment, 2024-03-05 09:07:03, from which the tests below derive
    // the exact file names.
    TestApp t{AppOptions{.dataDir = data, .date = DateTime{2024, 3, 5, 9, 7, 3}}};
    MobileScreenshotManager* manager = nullptr;
    GalleryFixture() {
        // Files left by a run that broke off before its destructor would be listed as shots and
        // spoil the counts.
        fs::remove_all(data);
        InstallRenderBackend(t.app);
        Screen::SetSize(64, 36);
        manager = MobileScreenshotManager::Instance();
    }
    // The folder goes while the app still exists, because members are destroyed only after this
    // body has run.
    ~GalleryFixture() override { fs::remove_all(data); }
    fs::path folder() const { return data / "Crosstown"; }
    ScreenshotDataPtr Save(Color c = Color::White()) {
        return MobileScreenshotManager::TextureToFile(
            std::make_shared<Texture>(64, 36, c), MobileScreenshotManager::GetScreenshotFolder() + "x.png");
    }
    // Creates no folders: a test has to make the parent first, or nothing is written and no error
    // is raised here.
    static void Touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p) << text; }
};

TEST_F(GalleryFixture, ShotsOfOneSecondAreKeptBothAndTheExtensionDecidesTheFormat) {
    ASSERT_TRUE(manager);
    auto& cam = GameObject::Create("Cam").AddComponent<Camera>();
    manager->screenshotAutoShow->enableAutoShow = false;  // no preview: each capture unlocks at once
    // Both captures fall in the same second of the fixed clock, so they would get the same name.
    // The second one has to notice the existing file and take the suffix _02.
    auto first = manager->GetScreenshot(&cam);
    auto second = manager->GetScreenshot(&cam);
    ASSERT_FALSE(ScreenshotData::IsNullOrEmpty(first));
    ASSERT_FALSE(ScreenshotData::IsNullOrEmpty(second));
    EXPECT_EQ(first->shotFileName(), "20240305090703.jpg");
    EXPECT_EQ(second->shotFileName(), "20240305090703_02.jpg")
        << "the second shot of a second keeps the first";
    EXPECT_TRUE(fs::exists(first->path));

    // The file is a JPEG of the fitted size with the logo in its lower right corner.
    std::ifstream in(first->path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(ImageIo::Sniff(bytes), ImageIo::Format::Jpeg);
    auto decoded = ImageIo::Decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 64);
    // The screen is 64x36 and the shot 64x32, since 36 is no multiple of 8 and is rounded down.
    EXPECT_EQ(decoded->height(), 32);
    // One point near the upper left and one in the lower right, where the logo sits. JPEG changes
    // colours slightly, so the test asks for a clear distance between the two instead of exact
    // values.
    const Color sky = decoded->GetPixel(2, 30), corner = decoded->GetPixel(60, 2);
    EXPECT_GT(glm::distance(vec3(sky.r, sky.g, sky.b), vec3(corner.r, corner.g, corner.b)), 0.1f)
        << "the logo is stamped in the corner";

    // After the window was resized a capture keeps the new screen's proportions.
    Screen::SetSize(48, 36);
    // A size kept from the earlier captures would give 64x32 here. Computed anew from 48x36 it is
    // 48x32.
    auto resized = manager->GetScreenshot(&cam);
    ASSERT_FALSE(ScreenshotData::IsNullOrEmpty(resized));
    EXPECT_EQ(resized->tex->width(), 48);
    EXPECT_EQ(resized->tex->height(), 32);

    // PNG only by the extension, whatever the folder's name says.
    const fs::path pngish = data / "png-folder" / "shot.jpg";
    auto jpg = MobileScreenshotManager::TextureToFile(std::make_shared<Texture>(8, 8, Color::White()),
                                                      pngish.string());
    std::ifstream again(jpg->path, std::ios::binary);
    std::vector<uint8_t> head((std::istreambuf_iterator<char>(again)), {});
    EXPECT_EQ(ImageIo::Sniff(head), ImageIo::Format::Jpeg);
}

TEST_F(GalleryFixture, AFolderThatCannotBeWrittenLeavesNoFileTheLockFreeAndTheGameRunning) {
    // A file where the folder should be: nothing can be written below it.
    fs::create_directories(data);
    // A plain file takes the place of the folder, so creating a folder or a file below it must
    // fail, whatever rights the user running the test has.
    Touch(data / "blocked");
    auto record = MobileScreenshotManager::TextureToFile(std::make_shared<Texture>(8, 8, Color::White()),
                                                         (data / "blocked" / "a.jpg").string());
    EXPECT_TRUE(ScreenshotData::IsNullOrEmpty(record));
    EXPECT_FALSE(fs::exists(data / "blocked" / "a.jpg.part"));

    // The folder of shots turns out to be unwritable after it was chosen.
    Gallery().targetSaveFolderPath = (data / "blocked" / "").string();
    manager->GetScreenshot();  // whole screen, at the end of this frame
    // The call returns before anything is captured. The lock is taken and the game paused at once,
    // so the failure comes in a later frame, and that path has to undo both.
    EXPECT_TRUE(manager->inProcess);
    EXPECT_EQ(Time::Scale(), 0) << "the preview would pause the game";
    t.Frame();
    t.Frame();
    EXPECT_FALSE(manager->inProcess);
    EXPECT_EQ(Time::Scale(), 1) << "a failed capture does not leave the game paused";
}

TEST_F(GalleryFixture, TheListFollowsTheFolderAndClearingDeletesOnlyShots) {
    fs::create_directories(folder());
    for (const char* name : {"20240101120000.jpg", "20240102120000.png", "20240103120000_02.jpg"})
        Touch(folder() / name);
    Touch(folder() / "notes.txt", "not a shot");
    // Show reads the folder again on each call. The later calls in this test depend on that, as
    // the files change while the manager lives on.
    manager->Show(0);
    ASSERT_EQ(manager->dataList.size(), 4u);
    // Names are compared as text in falling order, and a letter sorts after the digits, so
    // notes.txt comes before every dated shot.
    EXPECT_EQ(manager->dataList[0]->shotFileName(), "notes.txt") << "newest name first, any file listed";
    EXPECT_EQ(manager->dataList[1]->shotFileName(), "20240103120000_02.jpg");

    // One shot deleted and another added: the same count, yet the list follows the folder.
    fs::remove(folder() / "20240101120000.jpg");
    Touch(folder() / "20240104120000.jpg");
    manager->Show(0);
    std::vector<std::string> names;
    for (const auto& d : manager->dataList) names.push_back(d->shotFileName());
    EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "20240104120000.jpg", "20240103120000_02.jpg",
                                               "20240102120000.png"}));

    // The list is emptied completely although notes.txt stays in the folder: what is shown and
    // what is deleted follow different rules here.
    manager->ClearAllScreenshots();
    EXPECT_TRUE(fs::exists(folder() / "notes.txt")) << "only shots are deleted";
    EXPECT_FALSE(fs::exists(folder() / "20240104120000.jpg"));
    EXPECT_EQ(manager->dataList.size(), 0u) << "the open gallery empties";
}

TEST_F(GalleryFixture, ThePagerWrapsCountsAndHoldsOnlyAFewPictures) {
    fs::create_directories(folder());
    // The padded number completes a 14-digit name, from 20240101120000 to 20240101120019, so the
    // order of the names is the order of the loop. Together with the broken file below there are
    // 21 entries.
    for (int i = 0; i < 20; ++i) {
        auto shot = std::make_shared<Texture>(16, 9, Color{i / 20.f, 0, 0, 1});
        ImageIo::Save(*shot, folder() / fmt::format("2024010112{:04}.png", i));
    }
    Touch(folder() / "20230101000000.png", "no picture");  // the oldest: shown as the placeholder
    manager->Show(0);
    MobileScreenshotScrollView& pager = *manager->scrollViewCanvas;
    t.Frame();
    // Three page elements serve all 21 entries, so an element is not tied to one shot but gets new
    // content as the pager moves.
    EXPECT_EQ(pager.screenshotElementList.size(), 3u);
    Text& counter = *pager.pageIndexText;
    EXPECT_EQ(counter.text, "01 / 21");
    // An entry holds a texture only while its picture is loaded, so this counts the pictures in
    // memory and not the files.
    int loaded = 0;
    for (const auto& d : manager->dataList) loaded += d->tex ? 1 : 0;
    EXPECT_LE(loaded, pager.preLoadDataLimit) << "opening loads only the pages near the shown one";

    // Stepping back from page 1 wraps to page 21, the broken file. The time that follows lets the
    // slide and the loading finish before anything is checked.
    pager.PageStep(-1);
    t.Run(1.1);
    EXPECT_EQ(counter.text, "21 / 21") << "left of the newest is the oldest";
    EXPECT_TRUE(pager.currentData()->sprite) << "a file that is no picture shows the placeholder";
    // The loading sign must go away after a failed load too, or a broken file would seem to load
    // for ever.
    EXPECT_EQ(pager.loadingFlag->localScale(), vec3(0));
    // 126 steps are six full laps of 21 pages, so the pager has to end on the page it started
    // from, 21.
    for (int i = 0; i < 6 * 21; ++i) pager.PageStep(1, true);
    t.Frame();
    EXPECT_LE(std::abs(pager.PagePosition()), 6 * 21 * (pager.elementPrefab->Width() + pager.pagesOffset))
        << "laps are brought back";
    EXPECT_EQ(counter.text, "21 / 21");
}

TEST_F(GalleryFixture, DeveloperCapturesWriteTheScreenAndHideTheirListForOneFrame) {
    // Space writes the whole screen into the data folder, named by the local time.
    GameObject::Create("Capture").AddComponent<ScreenShot>();
    t.Frame();
    // The key press is put straight into the input events, and the next frame handles it.
    t.app.Get<InputEvents>().keys.push_back({"Space", true});
    t.Frame();
    std::ifstream in(data / "2024-03-05-09-07-03.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(ImageIo::Sniff(bytes), ImageIo::Format::Png);
    auto decoded = ImageIo::Decode(bytes);
    ASSERT_TRUE(decoded);
    // The full 64x36 screen: this capture does not go through the fitting that makes the gallery's
    // shots 64x32.
    EXPECT_EQ(decoded->width(), 64);
    EXPECT_EQ(decoded->height(), 36);

    // The hiding tool keeps one instance: a second on another object takes that object with it,
    // a second on the same object removes only itself.
    auto& hud = GameObject::Create("Hud");
    auto& hidden = GameObject::Create("AlreadyHidden");
    hidden.SetActive(false);
    auto& tool = GameObject::Create("Tools").AddComponent<Screenshot>();
    // The list mixes the three cases to handle: a visible object, an empty entry and an object
    // that is hidden already.
    tool.disableGameObject = {&hud, nullptr, &hidden};
    auto& other = GameObject::Create("OtherTools");
    other.AddComponent<Screenshot>();
    t.Frame();
    // The surviving tool has renamed its object, which was created as "Tools", so code that looks
    // it up must use the new name.
    EXPECT_EQ(tool.gameObject().name(), "Screenshot");
    EXPECT_FALSE(GameObject::Find("OtherTools"));
    tool.gameObject().AddComponent<Screenshot>();
    // The surplus component is counted only after two frames, once its removal has taken effect.
    t.Frame();
    t.Frame();
    EXPECT_EQ(tool.gameObject().GetComponents<Screenshot>().size(), 1u);
    // The parts of the date are not padded here, 2024-3-5-9-7-3, unlike in the file name written
    // by the Space key above.
    EXPECT_EQ(Screenshot::GetFileName(), Screenshot::GetSceneName() + "2024-3-5-9-7-3");

    tool.GetScreenShot();
    EXPECT_FALSE(hud.activeSelf()) << "hidden for the frame that is drawn next";
    // One entry for each object in the list, in the same order. The empty entry is recorded as
    // false, so the indexes of both lists stay in step when the states are restored.
    EXPECT_EQ(tool.disableGameObjectPreState, (std::vector<bool>{true, false, false}));
    t.Frame();
    EXPECT_TRUE(hud.activeSelf()) << "back after that frame";
    EXPECT_FALSE(hidden.activeSelf()) << "what was hidden before stays hidden";
}

TEST_F(GalleryFixture, TheBadgeCountsKeptShotsAndIsSaved) {
    auto& go = GameObject::Create("GalleryButton");
    go.AddComponent<RectTransform>();
    auto& button = go.AddComponent<MobileScreenshotBrowerButton>();
    auto& dot = GameObject::Create("Dot", &go.transform()).AddComponent<RectTransform>();
    button.dotFlag = &dot;
    // Saved before the first frame, so the button finds the 3 when it starts and nobody has to
    // report a count.
    Prefs::SetInt(MobileScreenshotBrowerButton::kCountKey, 3);
    t.Frame();
    EXPECT_EQ(MobileScreenshotBrowerButton::elementCount(), 3);
    EXPECT_EQ(dot.localScale(), vec3(1)) << "a saved count shows at once";
    // The argument is the new count and not a change to the old one: a change of -2 would leave 1
    // of the 3. A negative count is stored as 0.
    MobileScreenshotBrowerButton::FreshElementCount(-2);
    EXPECT_EQ(Prefs::GetInt(MobileScreenshotBrowerButton::kCountKey), 0);
    // The dot shrinks over a short time, so its scale is checked only after that; the saved count
    // above is right at once.
    t.Run(0.3);
    EXPECT_EQ(dot.localScale(), vec3(0));
}

}  // namespace
}  // namespace ct
