// The timed special offer: its cycle across runs and a year's end, its countdown texts, and damaged
// saved times.
#include <gtest/gtest.h>

#include "monetisation/engagement/special_offer_time.h"
#include "platform/canvas/text.h"
#include "tests/unit/engage_fixture.h"

namespace ct {
namespace {

// Runs the timed offer against a dated game and checks what a player would see: whether the button
// is shown and what the two countdowns read. Each opening starts the game anew on a given date,
// while the saved times stay in the game fixture, so successive openings act as successive runs of
// one install. The tests therefore depend on the order of their openings. One case keeps a single
// run open instead, and the last test checks the text formatting alone.
struct SpecialOfferFixture : ::testing::Test {
    DatedGame game;
    Ref<SpecialOfferTime> offer;
    Ref<Text> countdown, next;

    /// Opens the game on that date with the offer's button on screen and runs a few frames.
    void Open(const std::string& date, float waitTime = 3600, float showTime = 1800) {
        game.Start(date);
        auto& go = GameObject::Create("Offer");
        auto& o = go.AddComponent<SpecialOfferTime>();
        o.waitTime = waitTime;
        o.showTime = showTime;
        o.remainTime = &GameObject::Create("Countdown").AddComponent<Text>();
        o.remainShowTime = &GameObject::Create("Next").AddComponent<Text>();
        offer = &o;
        countdown = o.remainTime;
        next = o.remainShowTime;
        game.Run(0.05);
    }
    // Visibility is read from the scale, so a hidden offer still has its object and component to
    // ask.
    bool Shown() const { return offer->transform().localScale() == vec3(1); }
};

TEST_F(SpecialOfferFixture, HiddenAnHourThenOfferedHalfAnHourAcrossRuns) {
    struct Step {
        const char* date;
        bool shown;
        const char* countdown;  ///< of the shown offer, or of the next one
    } steps[] = {
        {"2026-04-20 10:00:00", false, "01:00:00"},  // a first start
        {"2026-04-20 10:59:50", false, "00:10"},
        {"2026-04-20 11:00:00", true, "30:00"},
        {"2026-04-20 11:29:50", true, "00:10"},
        {"2026-04-20 11:30:01", false, nullptr},  // over: the flag is cleared on the first frame
        {"2026-04-20 12:29:00", false, "01:00"},
        {"2026-04-20 12:30:00", true, "30:00"},
        {"2026-04-20 13:00:01", false, nullptr},
    };
    // No saved time is cleared between steps: the first start at 10:00 plus the 3600 s wait gives
    // 11:00, the 1800 s showing ends at 11:30, and another wait leads to 12:30.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.date);
        Open(s.date);
        EXPECT_EQ(Shown(), s.shown);
        if (s.countdown) {
            EXPECT_EQ((s.shown ? countdown : next)->text, s.countdown);
        }
    }
}

TEST_F(SpecialOfferFixture, AShowingLongOverStartsANewOneAtOnce) {
    Open("2026-04-20 10:00:00");
    Open("2026-04-20 11:10:00");  // shown from 11:00 to 11:30
    EXPECT_TRUE(Shown());
    Open("2026-04-21 09:00:00");  // the next showing's start, 12:30 the day before, is long past
    EXPECT_TRUE(Shown()) << "cleared on the first frame, started again on the second";
    EXPECT_EQ(countdown->text, "30:00");
    EXPECT_EQ(next->text, "00:00") << "a countdown that ran out reads zero";
}

TEST_F(SpecialOfferFixture, TheCycleRunsOnWhileTheGameIsOpen) {
    Open("2026-04-20 10:00:00", 60, 30);
    // The times add up from the opening: 59.05 s is still hidden, 60.15 s is shown, 89.15 s is
    // still shown, 90.25 s is hidden again.
    game.Run(59);
    EXPECT_FALSE(Shown());
    game.Run(1.1);
    EXPECT_TRUE(Shown());
    game.Run(29);
    EXPECT_TRUE(Shown());
    game.Run(1.1);
    EXPECT_FALSE(Shown());
    game.Run(58);
    EXPECT_FALSE(Shown());
    // The second wait counts from the end of the showing, 90 + 60 = 150 s, and this step reaches
    // 150.25 s.
    game.Run(2);
    EXPECT_TRUE(Shown()) << "hidden for a wait after the showing";
}

TEST_F(SpecialOfferFixture, AShowingCrossesTheYearsEnd) {
    Open("2026-12-31 22:50:00");
    Open("2026-12-31 23:50:00");
    EXPECT_TRUE(Shown());
    // The showing began at 23:50 and lasts until 00:20, so ten minutes are left in the new year.
    Open("2027-01-01 00:10:00");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(countdown->text, "10:00");
    Open("2027-01-01 00:20:01");
    EXPECT_FALSE(Shown());
}

TEST_F(SpecialOfferFixture, DamagedSavedTimesStartTheCycleAgain) {
    struct Case {
        const char* name;
        const char* key;
        PrefValue value;
    } cases[] = {
        {"a start that is no number", "lastRemainTime", std::string("soon")},
        {"a start past a whole cycle", "lastRemainTime", std::string("1e300")},
        {"an end that is no number", "futureTime_30min", std::string("12:00")},
        {"a start kept as a number", "lastRemainTime", 5},
        {"a flag that is no flag", "SpecialOfferShowFlag", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the value damaged by one case would carry over into the next.
        game.saved.clear();
        Open("2026-04-20 10:00:00");
        Open("2026-04-20 11:10:00");
        ASSERT_TRUE(Shown());
        // Written between two runs, so the next opening is the first to read it. Undamaged, the
        // showing would last until 11:30 and still be on at 11:15.
        game.saved[c.key] = c.value;
        Open("2026-04-20 11:15:00");
        EXPECT_FALSE(Shown());
        EXPECT_EQ(next->text, "01:00:00") << "hidden for a whole wait from now";
        EXPECT_EQ(Prefs::GetInt("SpecialOfferShowFlag", -1), 0);
    }
}

TEST(SpecialOfferTime, CountdownTexts) {
    const std::pair<float, const char*> cases[] = {
        {3599, "59:59"}, {3900, "01:05:00"}, {0, "00:00"}, {59.9f, "00:59"}, {90061, "01:01:01"}};
    // Fractions are cut off, not rounded (59.9 gives 00:59), hours appear only when there are
    // some, and whole days drop out: 90061 s is a day plus 01:01:01.
    for (auto [seconds, text] : cases) EXPECT_EQ(SpecialOfferTime::TimeText(seconds), text) << seconds;
}

}  // namespace
}  // namespace ct
