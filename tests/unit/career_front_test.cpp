// The career's front end: the splash hand-over, the level pages, the garage room's camera and the
// tutorial pieces of the title, the main menu and the level selection.
#include <gtest/gtest.h>

#include "career/levels/level_select.h"
#include "career/menu/garage_show_list.h"
#include "career/menu/main_menus.h"
#include "career/title/splash_screen.h"
#include "career/tutorial/tutorials.h"
#include "platform/audio/audio_library.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/core/random.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"
#include "test_app.h"

namespace ct {
namespace {

// ---- Splash ----------------------------------------------------------------------------------------

struct SplashFixture {
    // The build list puts Next after Splash, which is the scene the splash screen has to bring in.
    // The folder is declared before the app because the app is built from its path and must be
    // gone before the folder is.
    TempAssets assets{{
        {"scenes/build.json", R"({ "scenes": ["Splash", "Next"] })"},
        {"scenes/Splash.json", R"({ "objects": [] })"},
        {"scenes/Next.json", R"({ "objects": [] })"},
    }};
    TestApp t{assets.root};

    SplashScreen& Make(int logos) {
        // The scene comes first, so that it is the active one when the objects are made.
        SceneManager::LoadSceneNow("Splash");
        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<RectTransform>();
        auto& logo = GameObject::Create("Logo", &canvas.transform());
        logo.AddComponent<RectTransform>();
        auto& image = logo.AddComponent<Image>();
        logo.SetActive(false);
        auto& splash = GameObject::Create("Splash").AddComponent<SplashScreen>();
        splash.splashImage = image;
        // The entries stay empty: for these tests only the number of logos counts, since it sets
        // how long the splash lasts.
        splash.splashAnims.resize(logos);
        return splash;
    }
};

// The test runs once without and once with the preload, each in a new app, and draws one random
// number at the end. Equal numbers mean that building the sounds took nothing from the random
// sequence, which would otherwise shift every later draw.
TEST(SplashScreen, BuildsTheGamesSoundsOnCreationWithoutAChanceDrawnOrAnObjectLeft) {
    float draws[2] = {};
    for (bool preload : {false, true}) {
        TestApp t;
        // Inactive objects are counted too, so a hidden helper left behind by the preload would
        // show up.
        const size_t objects = t.app.world().FindObjectsOfType(TypeOf<Component>(), true).size();
        GameObject& go = GameObject::Create("Splash");
        // The object is switched off while the component is added, so the component wakes only
        // after its field is set.
        go.SetActive(false);
        auto& splash = go.AddComponent<SplashScreen>();
        if (preload) splash.preloadSounds = "Audio/Sounds";
        go.SetActive(true);  // made now, with its field in place
        Object::DestroyImmediate(&go);
        EXPECT_EQ(t.app.world().FindObjectsOfType(TypeOf<Component>(), true).size(), objects);
        draws[preload] = Random::Value();
        if (preload) {
            // A library with playlists shows that the path names real content, so the preload run
            // had something to build.
            EXPECT_FALSE(LoadAudioLibrary("Audio/Sounds").playlists.empty());
        }
    }
    EXPECT_EQ(draws[0], draws[1]);
}

// Each case checks both ends of a window: at `before` the splash must still be up, at `after` the
// next scene must be active. None and one logo share the same window, up to 1.3 s, while two logos
// hold the splash past 2.4 s.
TEST(SplashScreen, HoldsTheNextSceneUntilTheLogosEndAndCountsTheFirstRun) {
    struct Case {
        int logos;
        double before, after;  ///< seconds: still on the splash, and on the next scene
    } cases[] = {{0, 0.9, 1.3}, {1, 0.9, 1.3}, {2, 2.4, 2.7}};
    for (const Case& c : cases) {
        SplashFixture f;
        SplashScreen& splash = f.Make(c.logos);
        // Each case has a fixture of its own, so the flag saved by the case before does not make
        // this a later run.
        EXPECT_FALSE(splash.hasStartUpBefore());
        f.t.Run(c.before);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Splash") << c.logos << " logos";
        // The time to run is a duration and not a moment, so only the rest of the window is added.
        f.t.Run(c.after - c.before);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next") << c.logos << " logos";
        EXPECT_EQ(Prefs::GetInt("hasStartUpBefore"), 1);
    }
}

TEST(SplashScreen, TheFirstRunNeverWaitsForTheGameListAndLaterRunsGoOnWithoutPromotion) {
    for (int before : {0, 1}) {
        SplashFixture f;
        // The flag is saved before the splash screen is made, so it is there whenever the screen
        // reads it.
        Prefs::SetInt("hasStartUpBefore", before);
        SplashScreen& splash = f.Make(1);
        f.t.Frame();
        EXPECT_EQ(splash.showVendarMoreGameList, before == 1);
        // No promotion system is installed: the list counts as failed and the next scene comes in.
        f.t.Run(1.5);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next") << "saved flag " << before;
    }
}

// ---- Level pages -----------------------------------------------------------------------------------

struct PagesFixture {
    TestApp t;
    LevelListMaker* maker = nullptr;
    // Both templates are children of the list, and the steps of 200 and -200 lay the items out to
    // the right and downwards.
    PagesFixture() {
        auto& content = GameObject::Create("Levels");
        content.AddComponent<RectTransform>();
        auto& level = GameObject::Create("Level", &content.transform());
        level.AddComponent<RectTransform>();
        auto& bg = GameObject::Create("PageBg", &content.transform());
        bg.AddComponent<RectTransform>();
        maker = &content.AddComponent<LevelListMaker>();
        maker->copyLevel = level;
        maker->pagebg = bg;
        maker->tileXDistance = 200;
        maker->tileYDistance = -200;
    }
};

// Levels count from 1, so the page is (level - 1) / 10: level 10 is the last of page 0, level 11
// the first of page 1 and level 40 the last of page 3. Level 0 also has to give page 0.
TEST(LevelListMaker, PagesHoldTenLevelsEachWithOneBackgroundPerPage) {
    PagesFixture f;
    struct Page {
        int level, page;
    } pages[] = {{11, 1}, {10, 0}, {1, 0}, {0, 0}, {40, 3}};
    for (auto [level, page] : pages) EXPECT_EQ(f.maker->GetLevelPage(level), page) << "level " << level;

    // 25 items fill two pages and half of a third, so three backgrounds are needed and a fourth
    // must not exist.
    auto made = f.maker->MakeList(25);
    ASSERT_EQ(made.size(), 25u);
    EXPECT_EQ(made[0]->name(), "Level_0");
    for (const char* bg : {"PageBg_0", "PageBg_1", "PageBg_2"})
        EXPECT_NE(GameObject::Find(bg), nullptr) << bg;
    EXPECT_EQ(GameObject::Find("PageBg_3"), nullptr);
    // Item 17: page 1, row 1, column 2.
    EXPECT_EQ(made[17]->GetComponent<RectTransform>()->anchoredPosition(), vec2(1280 + 400, -200));
    // Each background is moved to the front of the child list, so the last one made ends up as
    // child 0 and all of them are drawn before the items.
    EXPECT_EQ(GameObject::Find("Levels")->transform().GetChild(0)->gameObject().name(), "PageBg_2")
        << "each background goes behind the items";
}

TEST(LevelListMaker, ACountBelowOneStillMakesOneItemAndNoBackground) {
    PagesFixture f;
    EXPECT_EQ(f.maker->MakeList(0).size(), 1u);
    EXPECT_EQ(GameObject::Find("PageBg_0"), nullptr);
}

TEST(LevelIcon, StarsShowWhatWasWonAndALockHidesTheNumber) {
    TestApp t;
    auto& go = GameObject::Create("Level_0");
    auto& icon = go.AddComponent<LevelIcon>();
    auto& text = GameObject::Create("Number", &go.transform()).AddComponent<Text>();
    auto& lock = GameObject::Create("Lock", &go.transform()).AddComponent<Image>();
    icon.levelText = text;
    icon.lockimage = lock;
    for (int i = 0; i < 3; ++i)
        icon.stars.emplace_back(GameObject::Create("Star", &go.transform()).AddComponent<Image>());
    // Only the lit sprite is set. The third star is not won and has no dark sprite to show, so it
    // must be switched off.
    icon.lightStar = std::make_shared<Sprite>();
    icon.level = 4;
    icon.starCount = 2;
    // The level and the stars are set before this call, which writes them into the text and the
    // images.
    icon.SetUnLock();
    EXPECT_EQ(text.text, "4");
    EXPECT_FALSE(lock.enabled());
    EXPECT_EQ(icon.stars[0]->sprite, icon.lightStar);
    EXPECT_TRUE(icon.stars[1]->enabled());
    EXPECT_FALSE(icon.stars[2]->enabled()) << "no dark star sprite: the missing star is hidden";
    icon.SetLock();
    EXPECT_TRUE(lock.enabled());
    EXPECT_FALSE(text.enabled());
    // The click is judged by the log: no complaint about a scene means that the locked icon did
    // not try to start one.
    icon.OnClick();
    EXPECT_EQ(t.LogCount("there is no scene"), 0) << "a locked level starts nothing";
}

// ---- The garage room -------------------------------------------------------------------------------

TEST(MainMenus, TheCameraGlidesToTheModelOnShowAndHomeAgain) {
    TestApp t;
    auto& cam = GameObject::Create("Camera");
    auto& camera = cam.AddComponent<GarageCamera>();
    // This is the home position the camera has to return to after the page is left.
    camera.position = {0, 3, -10};
    auto& model = GameObject::Create("Car1");
    auto& spot = model.AddComponent<GarageCarCameraCon>();
    spot.cameraPositon = {-6, 2, -4};
    spot.cameraRotation = {14, 0, 0};
    auto& page = GameObject::Create("CarPage");
    page.AddComponent<GarageShowSpots>().shows.emplace_back(model);
    auto& menu = GameObject::Create("Hub").AddComponent<MainMenus>();
    // Only the car page is given, which lets the last step check a page that is not there.
    menu.garage = page;
    t.Frame();

    menu.OnCar();
    // 0.6 s is enough for the whole glide, so the camera must have arrived and not just be on its
    // way.
    t.Run(0.6);
    EXPECT_NEAR(glm::distance(cam.transform().localPosition(), spot.cameraPositon), 0, 1e-3);
    EXPECT_NEAR(cam.transform().localEulerAngles().x, 14, 1e-2);
    page.GetComponent<GarageShowSpots>()->OnBack();
    t.Run(0.6);
    EXPECT_NEAR(glm::distance(cam.transform().localPosition(), camera.position), 0, 1e-3);

    menu.OnGun();  // no gun page in this room: nothing moves, and the error says so
    EXPECT_EQ(t.LogCount("a garage page is not set"), 1);
}

// ---- Tutorial pieces -------------------------------------------------------------------------------

TEST(GarageTutorialManager, TheFirstStepShowsItsEntryAndHidesTheGunsUntilItIsDone) {
    TestApp t;
    auto& entry = GameObject::Create("Step1");
    // The entry starts hidden, so finding it active later proves that the tutorial showed it.
    entry.SetActive(false);
    GameObject::Create("GunButton");
    GameObject::Create("ManButton");
    auto& tutorial = GameObject::Create("Tutorial").AddComponent<GarageTutorialManager>();
    tutorial.list.emplace_back(entry);
    t.Frame();
    EXPECT_TRUE(entry.activeSelf());
    EXPECT_EQ(GameObject::Find("GunButton"), nullptr);
    EXPECT_NE(GameObject::Find("ManButton"), nullptr);
    EXPECT_FALSE(tutorial.FinishGarageTutorial());
    // The list has a single step, so completing it also finishes the tutorial. Steps are saved
    // under numbers that start at 1.
    tutorial.CompleteStep();
    EXPECT_EQ(Prefs::GetInt("GarageTutorial1"), 1);
    EXPECT_TRUE(tutorial.FinishGarageTutorial());
}

// The button gets a canvas that sorts above the rest while the light is on, and time stands still
// because `setTimeScale` is set. Both must be undone by the third press and not earlier.
TEST(TutorialSetButtonLight, LiftsTheButtonUntilTheLastPressThenPutsItBack) {
    TestApp t;
    auto& bt = GameObject::Create("PlayButton");
    bt.AddComponent<RectTransform>();
    auto& button = bt.AddComponent<Button>();
    auto& light = GameObject::Create("Light").AddComponent<Tutorial_SetButtonLight>();
    light.target = "PlayButton";
    light.times_ = 3;
    light.setTimeScale = true;
    t.Frame();
    // The button was made without a canvas, so the one found here came from the light. The
    // assertion guards the uses of the pointer below.
    ASSERT_NE(bt.GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(bt.GetComponent<Canvas>()->sortingOrder, 2);
    EXPECT_EQ(Time::Scale(), 0);
    button.onClick.Invoke();
    button.onClick.Invoke();
    EXPECT_EQ(bt.GetComponent<Canvas>()->sortingOrder, 2) << "two presses of three";
    button.onClick.Invoke();
    // The checks wait for one more frame, so work left for the frame after the last press is done
    // as well.
    t.Frame();
    // The canvas stays on the button, but with order 0 and no sorting of its own it draws with its
    // parent again.
    EXPECT_EQ(bt.GetComponent<Canvas>()->sortingOrder, 0);
    EXPECT_FALSE(bt.GetComponent<Canvas>()->overrideSorting);
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_EQ(GameObject::Find("Light"), nullptr);

    auto& orphan = GameObject::Create("Orphan").AddComponent<Tutorial_SetButtonLight>();
    orphan.target = "Nowhere";
    t.Frame();
    t.Frame();
    EXPECT_EQ(GameObject::Find("Orphan"), nullptr) << "no button: it removes itself";
}

// Three triggers with the same key are made one after another in one app. Each object is destroyed
// before the next is made, so what tells the first run from the later ones has to be kept outside
// the object.
TEST(TManagerTriggerCheck, FailsOnceThenSucceedsOnEveryLaterRun) {
    TestApp t;
    int fails = 0, successes = 0;
    for (int run = 0; run < 3; ++run) {
        auto& go = GameObject::Create("Trigger");
        // The object is inactive until the key and both listeners are in place; otherwise the
        // check could run before anyone listens.
        go.SetActive(false);
        auto& trigger = go.AddComponent<TManagerTriggerCheck>();
        trigger.keyWord = "FirstGarage";
        trigger.failEvent.AddListener([&] { ++fails; });
        trigger.successEvent.AddListener([&] { ++successes; });
        go.SetActive(true);
        t.Frame();
        Object::DestroyImmediate(&go);
    }
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(successes, 2);
}

}  // namespace
}  // namespace ct
