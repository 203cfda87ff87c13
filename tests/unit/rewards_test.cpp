// The rewarded-video widgets: the reward button's budget and saved cool-down across runs and a
// year's end, its guard against a doubled report and damaged saved times; the press-and-pulse effect;
// when the skip-level buttons are offered.
#include <gtest/gtest.h>

#include "backend/ads/sandbox_ad_network.h"
#include "foundation/data/data_hub.h"
#include "monetisation/rewards/watch_ad_button.h"
#include "monetisation/rewards/watch_ad_get_reward.h"
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/storage/prefs.h"
#include "tests/unit/engage_fixture.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Plays the reward widget at chosen dates, with a network that never fills, so a finished video is
// reported by calling the widget's own callback. Each opening starts the game and builds a new
// widget, so a cool-down can pass from one run to the next only through the saved prefs. The pulse
// effect is stepped by hand with fixed time slices, and the skip control is asked directly after
// the user's level data has been set.
struct RewardFixture : ::testing::Test {
    DatedGame game;
    Ref<WatchAdGetReward> widget;
    int rewards = 0;

    /// Starts the game with a network that never fills: no video is ever ready.
    void Start(const std::string& date) {
        game.Start(date);
        Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
    }
    /// Opens the game on that date with a reward button "Coins" on screen and runs a few frames.
    void Open(const std::string& date) {
        Start(date);
        // The count is per opening, so a test that opens the game again expects 1 after one more
        // reward, not 4.
        rewards = 0;
        auto& go = GameObject::Create("Reward");
        auto& w = go.AddComponent<WatchAdGetReward>();
        // This word starts the saved keys, as in "CoinsCanWatch" and "CoinsLastReTime"; the
        // analytics word starts the key of the success counter instead.
        w.keyWord = "Coins";
        w.analyticsKeyWord = "coins";
        w.watchAdButton = &GameObject::Create("Watch").AddComponent<Button>();
        w.waitAdButton = &GameObject::Create("Wait").AddComponent<Button>();
        w.noAdButton = &GameObject::Create("NoAd").AddComponent<Button>();
        w.text = &GameObject::Create("Countdown").AddComponent<Text>();
        w.OnReward.AddListener([this] { ++rewards; });
        widget = &w;
        // The buttons, text and listener are all set before these first frames, in which the
        // widget reads its saved state and shows the matching button.
        game.Run(0.1);
    }
    /// The hub reports a video watched to the end, then a second passes.
    void Reward() {
        // The second that follows is longer than the half-second guard against doubled reports, so
        // rewards given in a row through here all count. It also moves the clock, which the
        // countdown figures rely on.
        widget->OnRewardAdCompleted();
        game.Run(1);
    }
    bool Waiting() const { return widget->waitAdButton->gameObject().activeSelf(); }
    std::string Countdown() const { return widget->text->text; }
};

TEST_F(RewardFixture, ThreeRewardsStartACoolDownThatEndsInTheNextYearAcrossRuns) {
    Open("2026-12-31 23:55:00");
    EXPECT_FALSE(Waiting());
    EXPECT_TRUE(widget->noAdButton->gameObject().activeSelf()) << "with ads off no video is ready";
    Reward();
    Reward();
    EXPECT_EQ(rewards, 2);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(Prefs::GetInt("CoinsCanWatchTimes"), 2);
    Reward();
    EXPECT_EQ(rewards, 3);
    EXPECT_TRUE(Waiting());
    EXPECT_FALSE(widget->noAdButton->gameObject().activeSelf());
    EXPECT_EQ(Prefs::GetInt("CoinsCanWatch", 1), 0);
    // The fallbacks 1 and -1 differ from the expected 0, so a key that was never written cannot
    // pass. The third reward closes the button and sets the counter back to 0 for the next cycle.
    EXPECT_EQ(Prefs::GetInt("CoinsCanWatchTimes", -1), 0);
    // Ten minutes less the one second that Reward() runs after its report.
    EXPECT_EQ(Countdown(), "09:59");

    // The third reward came at 23:55:02: the cool-down ends at 00:05:02 on the first of January.
    Open("2027-01-01 00:04:00");
    EXPECT_TRUE(Waiting());
    // From 00:04:00 to the end at 00:05:02 there are 62 seconds left.
    EXPECT_EQ(Countdown(), "01:02");
    // Eight seconds past the end: opening the game is enough to free the button and set the saved
    // flag back to 1.
    Open("2027-01-01 00:05:10");
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(Prefs::GetInt("CoinsCanWatch", 0), 1);
    Reward();
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(Waiting()) << "a new cycle counts from one again";
}

TEST_F(RewardFixture, ASecondReportWithinHalfASecondIsCountedButNotRewarded) {
    Open("2026-04-20 10:00:00");
    widget->OnRewardAdCompleted();
    game.Run(0.2);
    widget->OnRewardAdCompleted();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Prefs::GetInt("CoinsCanWatchTimes"), 1);
    // The "{0}" is a literal part of the key. This counter takes both reports, while the budget
    // above took only the rewarded one.
    EXPECT_EQ(Prefs::GetInt("coins success times {0}"), 2);
    // The third report comes 0.7 s after the first and 0.5 s after the second, so it is paid
    // again.
    game.Run(0.5);
    widget->OnRewardAdCompleted();
    EXPECT_EQ(rewards, 2);
}

TEST_F(RewardFixture, ADamagedCoolDownEndReadsAsAbsentAndFreesTheButton) {
    // The stamps fail in different ways: "soon" is no number at all, "1e300" is a number far
    // beyond any date, and "nan" parses as a floating-point value yet compares with nothing.
    for (const char* stamp : {"soon", "", "1e300", "nan"}) {
        SCOPED_TRACE(stamp);
        Start("2026-04-20 10:00:00");
        // A closed button whose end cannot be read would wait for ever, so the widget must open it
        // and save the flag as 1. The values are written in one run and met by the widget in the
        // next.
        Prefs::SetInt("CoinsCanWatch", 0);
        Prefs::SetString("CoinsLastReTime", stamp);
        game.Run(0.1);
        Open("2026-04-20 10:00:00");
        EXPECT_FALSE(Waiting());
        EXPECT_EQ(Prefs::GetInt("CoinsCanWatch"), 1);
    }
}

TEST(WatchAdGetRewardButtonEffect, PulsesBetweenOneAndJustAboveTheAmplitudeAndAPressAddsTenPercent) {
    TestApp t;
    auto& effect = GameObject::Create("Button").AddComponent<WatchAdGetRewardButtonEffect>();
    float highest = 0, lowest = 2;
    for (int i = 0; i < 120; ++i) {  // two seconds of game time
        effect.Step(1.f / 60);
        highest = std::max(highest, effect.nowValue);
        lowest = std::min(lowest, effect.nowValue);
    }
    EXPECT_GT(highest, 1.1f);
    // The pulse turns only after passing its limit, so it may overshoot by one step: 0.2 a second
    // over 60 steps is about 0.0033. The extra 1e-4 allows for float rounding, and the lower bound
    // works the same way.
    EXPECT_LT(highest, 1.1f + 0.2f / 60 + 1e-4f);
    EXPECT_GT(lowest, 1 - 0.2f / 60 - 1e-4f);
    // The overshoot makes each swing slightly longer than half a second, so after two seconds the
    // fourth swing, a downward one, is still under way.
    EXPECT_EQ(effect.nowDir, -1) << "0.5 s up to 1.1, then down";

    effect.IsAnimate = false;
    // The press multiplies the pulse value instead of replacing it, so the scale is compared with
    // nowValue wherever the pulse was left.
    effect.clickDir = 1;
    for (int i = 0; i < 60; ++i) effect.Step(1.f / 60);
    EXPECT_NEAR(effect.transform().localScale().x, effect.nowValue * 1.1f, 1e-4f);
    effect.Step(0);
    EXPECT_NEAR(effect.transform().localScale().y, effect.nowValue * 1.1f, 1e-4f) << "paused: it stands";
}

TEST(WatchAdToSkipLevelControl, OffersASkipOnlyPastTheTutorialWithALockedNextLevel) {
    TestApp t;
    auto& control = GameObject::Create("Skip").AddComponent<WatchAdToSkipLevelControl>();
    auto user = Main::Sington().GetUserData();
    struct Case {
        int level;
        bool expected;
    } cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {39, true}, {40, false}};
    // Both edges are tested from each side: 3 refuses and 4 offers, 39 offers and 40 refuses.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        user->nowlevel = c.level;
        EXPECT_EQ(control.CanShowSkipButton(), c.expected);
    }
    // Level 4 was offered a skip in the loop, so unlocking level 5 is the only thing that can turn
    // the answer.
    user->nowlevel = 4;
    Main::Sington().GetNowLevelData(5)->isunlcok = true;
    EXPECT_FALSE(control.CanShowSkipButton()) << "the next level is already open";
    // Moving on to level 5 puts a locked level ahead again, which leaves the disabled control as
    // the only reason to refuse.
    user->nowlevel = 5;
    control.SetEnabled(false);
    EXPECT_FALSE(control.CanShowSkipButton()) << "a skip was already used";
}

}  // namespace
}  // namespace ct
