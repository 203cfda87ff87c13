// The developers' scene switchers on the game's own scenes, on the virtual clock.
#include <gtest/gtest.h>

#include "foundation/scene/load_scenes.h"
#include "foundation/scene/scene_loading.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Drives the scene-switching panel and the button list through real scene loads. A panel without a
// progress display asks for a plain load, while one that has a display loads in the background and
// holds the new scene back for a while. The list pairs its buttons with scene names by position
// and loads the name that matches the clicked button. A request takes effect when frames run, so
// the tests run some before they read the current scene's name.
TEST(SceneLoading, WithoutAProgressDisplayLoadsArePlain) {
    TestApp t;
    ASSERT_TRUE(SceneManager::LoadSceneNow("SoundLab"));
    auto& panel = GameObject::Create("Panel").AddComponent<SceneLoading>();
    t.Frame();
    EXPECT_FALSE(panel.asyncFlag());

    // Log counts look for a part of the text, so this zero shows that the message found below
    // comes from this request.
    EXPECT_EQ(t.LogCount("Nowhere"), 0);
    panel.LoadScene("Nowhere");
    t.Frame();
    EXPECT_EQ(t.LogCount("Scene 'Nowhere' couldn't be loaded"), 1);
    EXPECT_EQ(SceneLoading::GetCurrentSceneName(), "SoundLab") << "an unknown name leaves the scene be";

    // The name is matched without regard to case, and the scene then reports its own spelling,
    // "UiLab".
    panel.LoadScene("uilab");
    EXPECT_FALSE(panel.loadingAsync);
    t.Frame();
    EXPECT_EQ(SceneLoading::GetCurrentSceneName(), "UiLab");
    ASSERT_TRUE(SceneManager::LoadSceneNow("SoundLab", LoadMode::Additive));
    EXPECT_EQ(SceneLoading::GetCurrentSceneName(), "UiLab") << "the active scene, not one beside it";

    // Last, as it leaves this scene: an empty name is build index 0, the splash.
    auto& other = GameObject::Create("Panel").AddComponent<SceneLoading>();
    // A new panel is needed, as the first one went with the scene it was created in. The log line
    // is written by the request itself, before the next frame changes the scene.
    other.LoadScene("");
    EXPECT_EQ(t.LogCount("ApplicationLoadLevel -> index0 -> isAsyncFalse Time "), 1);
    t.Frame();
    EXPECT_EQ(SceneLoading::GetCurrentSceneName(), SceneManager::NameOfBuildIndex(0));
}

TEST(SceneLoading, ABackgroundLoadIsHeldForOneSecondOfRealTime) {
    TestApp t;
    ASSERT_TRUE(SceneManager::LoadSceneNow("SoundLab"));
    GameObject& go = GameObject::Create("Panel");
    auto& panel = go.AddComponent<SceneLoading>();
    GameObject& progress = GameObject::Create("Progress", &go.transform());
    // Having this root is what selects the background load; the panel also shows and hides it.
    panel.loadingProcessInfoRoot = &progress.transform();
    t.Frame();
    EXPECT_FALSE(progress.activeSelf()) << "hidden while nothing loads";

    // With the scale at 0 game time stands still, so a hold counted in game time would never end.
    Time::SetScale(0);
    panel.Reload();
    // A shared copy of the operation, as the panel that owns it is destroyed when its scene is
    // replaced.
    std::shared_ptr<AsyncOperation> op = panel.loadingAsync;
    ASSERT_TRUE(op);
    t.Run(0.9);
    EXPECT_EQ(SceneLoading::GetCurrentSceneName(), "SoundLab");
    EXPECT_TRUE(progress.activeSelf());
    // Progress stops at 0.9 while a loaded scene waits to be let in; that it equals the 0.9 s just
    // run is chance.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    t.Run(0.2);
    // At 1.1 s the hold is over. The scene reloads itself, so its name would not show the change,
    // but the finished operation does.
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(t.LogCount("ApplicationLoadLevel -> nameSoundLab -> isAsyncTrue Time "), 1);
}

TEST(LoadScenes, ButtonsBeyondTheNamesKeepTheirTextAndLoadNothing) {
    TestApp t;
    ASSERT_TRUE(SceneManager::LoadSceneNow("SoundLab"));
    GameObject& go = GameObject::Create("List");
    go.AddComponent<RectTransform>();
    auto& list = go.AddComponent<LoadScenes>();
    std::vector<Text*> labels;
    for (const char* name : {"One", "Two"}) {
        GameObject& b = GameObject::Create(name, &go.transform());
        b.AddComponent<RectTransform>();
        b.AddComponent<Button>();
        GameObject& label = GameObject::Create("Label", &b.transform());
        label.AddComponent<RectTransform>();
        labels.push_back(&label.AddComponent<Text>());
        labels.back()->text = "?";
    }
    // Collects the buttons from the children, so it must come after they are made and before the
    // texts are refreshed.
    list.GetButtons();
    list.sceneNames = {"UiLab"};
    list.FreshText();
    EXPECT_EQ(labels[0]->text, "UiLab");
    EXPECT_EQ(labels[1]->text, "?");

    // The second button has index 1 but there is only one name, and a null button has no index.
    // Both are logged and leave the scene alone.
    list.OnButtonClick(list.sceneButtons[1].get());
    list.OnButtonClick(nullptr);
    t.Frame();
    EXPECT_EQ(t.LogCount("Error Index"), 2);
    EXPECT_EQ(SceneLoading::GetCurrentSceneName(), "SoundLab");
    list.OnButtonClick(list.sceneButtons[0].get());
    t.Frame();
    EXPECT_EQ(SceneLoading::GetCurrentSceneName(), "UiLab");
}

}  // namespace
}  // namespace ct
