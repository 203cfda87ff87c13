// Changing scenes: the "changer" fade, the loading scenes and the fade overlay, with the scene names
// they remember for the run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "foundation/scene/loading.h"
#include "foundation/scene/scene_fades.h"
#include "foundation/time/time_manager.h"
#include "monetisation/analytics_event.h"
#include "platform/analytics/analytics.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"
#include "tests/unit/test_app.h"

namespace ct {

/// Counts the messages a fade sends it.
class FadeListener : public Component {
public:
    int changes = 0;
    void FadeChange() { ++changes; }
    static void Describe(Type<FadeListener>& t) { t.Method("FadeChange", &FadeListener::FadeChange); }
};
CT_COMPONENT(FadeListener);

namespace {

std::string GameFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(CROSSTOWN_ASSETS_DIR) / path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr const char* kEmpty = R"({ "objects": [] })";

/// The game's fade templates and loading scenes, two plain scenes, and a loading scene whose time is
/// up at once.
struct SceneFixture {
    TempAssets assets{{
        {"resources/changer.json", GameFile("resources/changer.json")},
        {"resources/FadeCanvas.json", GameFile("resources/FadeCanvas.json")},
        {"scenes/Loading.json", GameFile("scenes/Loading.json")},
        {"scenes/Loading2.json", GameFile("scenes/Loading2.json")},
        {"scenes/Instant.json",
         R"({ "objects": [ { "name": "Loader",
              "components": [ { "type": "Loading", "isAsync": false, "keepTime": 0 } ] } ] })"},
        {"scenes/build.json", R"({ "scenes": ["Menu", "Shop"] })"},
        {"scenes/Menu.json", kEmpty},
        {"scenes/Shop.json", kEmpty},
    }};
    TestApp t{assets.root};
    std::vector<std::string> visited;

    SceneFixture() {
        SceneManager::LoadSceneNow("Menu");
        SceneManager::OnSceneLoaded([this](Scene& s, LoadMode) { visited.push_back(s.name()); });
    }
    /// Runs frames until `done` or `seconds` of unscaled time have passed; whether it came true.
    template <class F>
    bool RunUntil(F done, double seconds = 10) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            t.Frame();
        }
        return done();
    }
    bool Settled() {
        return !GameObject::Find("changer") && !FadeEffect::single() && visited.size() &&
               visited.back() == "Shop";
    }
};

struct Route {
    const char* name;
    void (*start)();
    std::vector<std::string> visited;
    std::string loadName, lasScene, changerLeft, fadeLeft;
};

TEST(SceneSwitch, EachRouteReachesItsTargetAndRemembersTheScenesItLeft) {
    const Route routes[] = {
        {"fade, loading scene, background load",
         [] { Loading::LoadScene("Shop", "Loading"); },
         {"Loading", "Shop"},
         "Shop",
         "Menu",
         "Menu",
         ""},
        {"loading scene at once, timed, then the overlay fade",
         [] { Loading::LoadSceneNow("shop", "Loading2"); },
         {"Loading2", "Shop"},
         "shop",
         "Menu",
         "",
         "Loading2"},
        {"a loading scene whose time is already up",
         [] { Loading::LoadSceneNow("Shop", "Instant"); },
         {"Instant", "Shop"},
         "Shop",
         "Menu",
         "",
         "Instant"},
        {"fade straight to the scene",
         [] { ChangeScene::StartChange("Shop", 2); },
         {"Shop"},
         "",
         "",
         "Menu",
         ""},
        {"overlay fade straight to the scene",
         [] { FadeEffect::DoChangeScene("Shop", 0.5f, 0.2f); },
         {"Shop"},
         "",
         "",
         "",
         "Menu"},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        SceneFixture f;
        // The game is paused when the change is asked for: the fades run on regardless.
        TimeManager::SetScale(0);
        r.start();
        ASSERT_TRUE(f.RunUntil([&] { return f.Settled(); }))
            << "stuck in " << SceneManager::GetActiveScene().name();
        f.t.Run(1);
        EXPECT_EQ(f.visited, r.visited);
        EXPECT_EQ(Loading::loadName(), r.loadName);
        EXPECT_EQ(Loading::lasScene(), r.lasScene);
        EXPECT_EQ(ChangeScene::lastSceneName(), r.changerLeft);
        EXPECT_EQ(FadeEffect::LastSceneName(), r.fadeLeft);
        EXPECT_FALSE(GameObject::Find("changer"));
        EXPECT_FALSE(FadeEffect::single());
        const bool throughLoading = r.visited.size() > 1;
        EXPECT_EQ(Time::Scale(), throughLoading ? 1 : 0) << "a loading scene lets the game run again";
        EXPECT_EQ(f.t.LogCount("couldn't be loaded"), 0);
    }
}

TEST(SceneSwitch, TheNamesAreRememberedPerRun) {
    {
        SceneFixture f;
        Loading::LoadSceneNow("Shop", "Loading2");
        EXPECT_EQ(Loading::loadName(), "Shop");
    }
    SceneFixture again;
    EXPECT_EQ(Loading::loadName(), "");
    EXPECT_EQ(Loading::lasScene(), "");
}

TEST(SceneSwitch, ASecondChangeDuringAFadeIsDroppedButTheNewestTargetIsKept) {
    SceneFixture f;
    Loading::LoadScene("Menu", "Loading");
    f.t.Frame();
    ChangeScene::StartChange("Shop", 2);    // dropped: "changer" fades
    Loading::LoadScene("Shop", "Loading");  // dropped too, but the loading scene will go to Shop
    ASSERT_TRUE(f.RunUntil([&] { return SceneManager::GetActiveScene().name() == "Loading"; }));
    // Fading back in the loading scene: still one changer, and a new request is still dropped.
    ASSERT_TRUE(GameObject::Find("changer"));
    ChangeScene::StartChange("Menu", 2);
    ASSERT_TRUE(f.RunUntil([&] { return f.Settled(); }));
    EXPECT_EQ(f.visited, (std::vector<std::string>{"Loading", "Shop"}));
}

TEST(SceneSwitch, TheOverlayAllowsOneFadeAtATime) {
    SceneFixture f;
    auto& target = GameObject::Create("Camera");
    SceneManager::DontDestroyOnLoad(target);  // it listens across the scene changes below
    auto& listener = target.AddComponent<FadeListener>();
    FadeEffect::DoFade(0.5f, &target, "FadeChange", 0.2f);
    FadeEffect* first = FadeEffect::single();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->gameObject().persistent()) << "a message fade belongs to its scene";
    FadeEffect::DoFade(0.5f, &target, "FadeChange", 0);
    FadeEffect::DoChangeScene("Shop", 0.5f, 0);
    FadeEffect::BackLastScene(0.5f, 0);
    EXPECT_EQ(FadeEffect::single(), first);
    EXPECT_EQ(FadeEffect::LastSceneName(), "");

    ASSERT_TRUE(f.RunUntil([&] { return !FadeEffect::single(); }));
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");

    // Free again: a scene fade, which is kept across the load, then back where it came from.
    FadeEffect::DoChangeScene("Shop", 0.5f, 0.2f);
    ASSERT_TRUE(FadeEffect::single());
    EXPECT_TRUE(FadeEffect::single()->gameObject().persistent());
    FadeEffect::DoFade(0.5f, &target, "FadeChange", 0);
    ASSERT_TRUE(f.RunUntil([&] { return f.Settled(); }));
    EXPECT_EQ(listener.changes, 1) << "the fade asked for during the scene fade was dropped";
    FadeEffect::BackLastScene(0.5f, 0.2f);
    ASSERT_TRUE(f.RunUntil([&] { return !FadeEffect::single() && f.visited.back() == "Menu"; }));
    EXPECT_EQ(FadeEffect::LastSceneName(), "Shop");
}

TEST(SceneSwitch, AMessageFadeWithoutATargetOrWhoseTweensAreClearedStillEnds) {
    SceneFixture f;
    FadeEffect::DoFade(0.3f, nullptr, "FadeChange", 0);
    ASSERT_TRUE(f.RunUntil([&] { return !FadeEffect::single(); }, 3));

    // A "changer" fade clears every tween when it loads its scene; the overlay caught in it goes.
    ChangeScene::StartChange("Shop", 2);
    f.t.Run(0.3);
    FadeEffect::DoFade(1, nullptr, "FadeChange", 0);
    ASSERT_TRUE(f.RunUntil([&] { return f.Settled(); }));
    FadeEffect::DoFade(0.3f, nullptr, "FadeChange", 0);
    EXPECT_TRUE(FadeEffect::single()) << "the guard was freed";
}

TEST(SceneSwitch, TheLoadingGaugeFollowsAHeldLoadAndTheTargetWaitsForItsRelease) {
    SceneFixture f;
    Loading::LoadSceneNow("Shop", "Loading");
    f.t.Frame();
    auto* loading =
        static_cast<Loading*>(Application::Current().world().FindObjectOfType(TypeOf<Loading>(), false));
    ASSERT_TRUE(loading);
    ASSERT_TRUE(f.RunUntil([&] { return loading->async != nullptr; }, 2));
    loading->async->SetAllowSceneActivation(false);
    f.t.Run(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading");
    EXPECT_EQ(loading->progress, 90);
    EXPECT_FLOAT_EQ(loading->value, 0.9f);
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Percent")->GetComponent<Text>()->text, "90%");
    auto* gauge = GameObject::Find("Canvas/Panel/Track")->GetComponent<ImageSlot>();
    ASSERT_TRUE(gauge);
    EXPECT_FLOAT_EQ(gauge->currentPercent, 0.9f);
    EXPECT_FLOAT_EQ(GameObject::Find("Canvas/Panel/Track/Fill")->GetComponent<Image>()->fillAmount, 0.9f);
    loading->async->SetAllowSceneActivation(true);
    ASSERT_TRUE(f.RunUntil([&] { return f.Settled(); }, 1));
}

TEST(SceneSwitch, AnUnknownSceneIsLoggedAndThePlayerIsNeverLeftOnALoadingScene) {
    SceneFixture f;
    ChangeScene::StartChange("Nowhere", 2);
    ASSERT_TRUE(f.RunUntil([&] { return !GameObject::Find("changer"); }));
    FadeEffect::DoChangeScene("Nowhere", 0.3f, 0);
    ASSERT_TRUE(f.RunUntil([&] { return !FadeEffect::single(); }));
    EXPECT_EQ(f.t.LogCount("Scene 'Nowhere' couldn't be loaded"), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_TRUE(f.visited.empty());

    // A loading scene never keeps the player: with no such scene to go on to, it goes back to the
    // scene the load was asked from, and with none remembered, to the first scene.
    Loading::LoadSceneNow("Nowhere", "Loading");
    f.t.Run(3);
    EXPECT_EQ(f.t.LogCount("no scene 'Nowhere' to load; it goes on to 'Menu'"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    SceneManager::LoadSceneNow("Shop");
    Loading::loadName().clear();
    Loading::lasScene().clear();
    SceneManager::LoadSceneNow("Loading2");  // entered directly, without a load asked for
    f.t.Run(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
}

TEST(SceneSwitch, ClearingTheTweensAtTheChangeKeepsAnalyticsEventsHeldForLater) {
    SceneFixture f;
    auto memory = std::make_unique<MemoryAnalytics>();
    MemoryAnalytics* service = memory.get();
    Analytics::SetProvider(std::move(memory));
    AnalyticsEvent::LogEventHit("Early", "", 0);  // too early: held until 11 s
    bool tweenRan = false;
    Tweens::DelayedCall(5, [&] { tweenRan = true; });
    ChangeScene::StartChange("Shop", 2);
    ASSERT_TRUE(f.RunUntil([&] { return f.Settled(); }));
    f.t.Run(12);
    EXPECT_FALSE(tweenRan) << "the change killed the tweens";
    ASSERT_FALSE(service->events().empty());
    EXPECT_EQ(service->events().back().name, "Early");
}

}  // namespace
}  // namespace ct
