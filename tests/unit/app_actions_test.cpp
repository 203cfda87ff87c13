// The exit watcher's conditions, the saved show schedule, the once-per-version actions and the
// screen-sleep manager.
#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/ads/sandbox_ad_network.h"
#include "monetisation/app/app_version_action.h"
#include "monetisation/app/exit_game.h"
#include "monetisation/app/ostrel_item_show_ctrl.h"
#include "monetisation/app/screen_sleep_manager.h"
#include "platform/core/screen.h"
#include "platform/input/input_events.h"
#include "platform/storage/prefs.h"
#include "promotion/promotion_services.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

TEST(OstrelItemShowCtrl, EachEntryHidesThatManyCreationsAndTheLastRepeats) {
    TestApp t;
    // Progress is kept in Prefs and not in this object, as the keys set further down show, so it
    // outlives the object.
    OstrelItemShowCtrl schedule;
    schedule.showCount = {2, 5};
    std::string shown;
    for (int creation = 1; creation <= 21; ++creation) shown += schedule.CheckSchedule() ? 'S' : '-';
    // Two hidden and then one shown, five hidden and one shown, then the five again: creations 3,
    // 9, 15 and 21 are shown.
    EXPECT_EQ(shown, "--S-----S-----S-----S");

    // The key's spelling must match what the schedule reads. Read as the first entry, with the
    // count at 0, two creations are hidden again, so the next check says no.
    Prefs::SetInt("AdIndex", 7);  // outside the schedule: read as the first entry
    Prefs::SetInt("AdTimse", 0);
    EXPECT_FALSE(schedule.CheckSchedule());
    schedule.showCount.clear();
    EXPECT_TRUE(schedule.CheckSchedule()) << "no schedule: always shown";
}

TEST(AppVersionAction, AnActionRunsOncePerInstallAndOneThatThrowsIsNotRetried) {
    TestApp t;
    int ran = 0, threw = 0;
    // The lambdas count through references to the locals above, so the list must not outlive this
    // test.
    std::vector<AppVersionAction::VersionAction> actions = {
        {"1.2", "12", [&] { ++ran; }},
        {"1.3", "13",
         [&] {
             ++threw;
             throw std::runtime_error("no disk");
         }},
    };
    AppVersionAction::VersionAction::CheckAndInvoke(actions);
    // Stands for a later start of the same install: what has run is remembered in Prefs under
    // version and build, not in the list.
    AppVersionAction::VersionAction::CheckAndInvoke(actions);
    EXPECT_EQ(ran, 1);
    // An action that throws also counts as done. The exception is caught and logged, so both
    // passes still reach their closing log line.
    EXPECT_EQ(threw, 1);
    EXPECT_EQ(Prefs::GetInt("VersionAction (1.2:12)"), 1);
    EXPECT_EQ(t.LogCount("VersionAction (1.3:13) exception Invoke Addition Action : no disk"), 1);
    EXPECT_EQ(t.LogCount("VersionAction (1.2:12) Has Been Invoke Addition Action"), 1);
    EXPECT_EQ(t.LogCount("End VersionAction Checker"), 2);
}

/// Promotion whose more-games window and start-up list can be on screen.
struct ShowingPromotion : PromotionServices {
    // The tests flip these through the fixture's pointer to put a page on screen without any real
    // promotion.
    bool window = false, list = false;
    bool InShowingVendarMoregames() const override { return window; }
    bool InShowingVendarMoregameList() const override { return list; }
};

struct ExitFixture : ::testing::Test {
    TestApp t;
    ShowingPromotion* promotion = nullptr;
    CheckExitGame* watcher = nullptr;

    ExitFixture() {
        Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
        auto p = std::make_unique<ShowingPromotion>();
        // The plain pointer is taken before the move, since p is empty afterwards. The installed
        // services own the object.
        promotion = p.get();
        PromotionServices::Install(std::move(p));
        watcher = &GameObject::Create("Watcher").AddComponent<CheckExitGame>();
        watcher->exitGamePrefab = "UI/ExitGame";
        // Gives the new watcher some frames to start before a test presses the key.
        t.Run(0.1);
    }
    /// The back key in one frame.
    void Back() {
        Application::Current().Get<InputEvents>().back = true;
        t.Frame();
    }
    // Turns false once the dialog's object is destroyed, so no test has to clear it.
    bool Open() const { return bool(watcher->exitGameInstance); }
};

TEST_F(ExitFixture, TheBackKeyOpensOneDialogAndAfterCloseAnother) {
    Back();
    ASSERT_TRUE(Open());
    GameObject* first = watcher->exitGameInstance.get();
    EXPECT_EQ(first->name(), "ExitGame");
    Back();
    EXPECT_EQ(watcher->exitGameInstance.get(), first) << "no second dialog while one is open";
    first->GetComponent<ExitGame>()->No();
    // The dialog is gone only after a frame, so checking straight after No() would be too early.
    t.Frame();
    EXPECT_FALSE(Open());
    Back();
    EXPECT_TRUE(Open());
    t.Frame();
    // The "{0}" is a literal part of the key. Two dialogs were shown and one was closed; the
    // second is still open.
    EXPECT_EQ(Prefs::GetInt("exit page display times {0}"), 2);
    EXPECT_EQ(Prefs::GetInt("exit page close tap times {0}"), 1);
}

TEST_F(ExitFixture, TheBackKeyDoesNothingOverThePromotionPagesOrInALoadingScene) {
    promotion->window = true;
    Back();
    EXPECT_FALSE(Open());
    // Each condition is cleared before the next is set, so every refusal has a single cause. The
    // scene comes last because it is not switched back.
    promotion->window = false;
    promotion->list = true;
    Back();
    EXPECT_FALSE(Open());
    promotion->list = false;
    SceneManager::SetActiveScene(SceneManager::CreateScene("Loading2"));
    Back();
    EXPECT_FALSE(Open());
}

TEST(ScreenSleepManager, AwakeWhileInFrontAndTheDevicesSettingOtherwiseOneManagerOnly) {
    TestApp t;
    auto& manager = GameObject::Create("Sleep").AddComponent<ScreenSleepManager>();
    auto& second = GameObject::Create("Sleep2").AddComponent<ScreenSleepManager>();
    // Taken while the object still exists. Once the second manager has removed itself, the plain
    // reference may not be used, but the Ref can still be tested.
    Ref<GameObject> secondObject = second.gameObject();
    t.Run(0.1);
    EXPECT_EQ(ScreenSleepManager::instance(), &manager);
    EXPECT_FALSE(secondObject) << "a second manager removes itself";
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
    t.app.Focus(false);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kSystemSetting);
    t.app.Focus(true);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
    // With the switch off, leaving the foreground no longer hands the screen back to the device's
    // setting, so the value from the last focus stays.
    manager.enableScreenSlepWhenQuit = false;
    t.app.Pause(true);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep) << "its switch is off";
}

}  // namespace
}  // namespace ct
