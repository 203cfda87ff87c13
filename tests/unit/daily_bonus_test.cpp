// The daily login bonus over consecutive days, gaps, a year's end, damaged saved values, and a game
// left in the second between the day being marked and its coins being shown.
#include <gtest/gtest.h>

#include <limits>

#include "foundation/data/data_hub.h"
#include "monetisation/engagement/daily_bonus.h"
#include "platform/scene/prefab.h"
#include "tests/unit/engage_fixture.h"

namespace ct {
namespace {

constexpr int kRewards[] = {100, 150, 200, 300, 500};

struct DailyBonusFixture : ::testing::Test {
    DatedGame game;
    int Money() { return Main::Sington().GetUserData()->money; }
    /// Opens the window on that day as the main menu would when the bonus is due; the coins it paid.
    int Visit(const std::string& date, double seconds = 2.5) {
        game.Start(date);
        const int before = Money();
        if (!DailyBonusCtrl::IsGot()) {
            EXPECT_TRUE(Instantiate("UI/DailyBonus"));
            game.Run(seconds);
        }
        return Money() - before;
    }
};

struct DaysCase {
    const char* name;
    std::vector<std::string> days;
    std::vector<int> cells;  ///< the cell paid on each day; -1: nothing
};

TEST_F(DailyBonusFixture, PaysOnceADayAndCyclesOnConsecutiveDays) {
    const DaysCase cases[] = {
        {"a first run pays cell 0", {"2026-06-10 09:00:00"}, {0}},
        {"the same day twice pays once", {"2026-06-10 09:00:00", "2026-06-10 21:00:00"}, {0, -1}},
        {"a year's end continues the cycle",
         {"2026-12-30 12:00:00", "2026-12-31 23:59:00", "2027-01-01 00:01:00"},
         {0, 1, 2}},
        {"six days in a row start the cycle again",
         {"2027-03-01 08:00:00", "2027-03-02 08:00:00", "2027-03-03 08:00:00", "2027-03-04 08:00:00",
          "2027-03-05 08:00:00", "2027-03-06 08:00:00"},
         {0, 1, 2, 3, 4, 0}},
        {"a missed day starts at cell 0",
         {"2026-05-01 10:00:00", "2026-05-02 10:00:00", "2026-05-04 10:00:00"},
         {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.saved.clear();
        for (size_t i = 0; i < c.days.size(); ++i) {
            SCOPED_TRACE(c.days[i]);
            const int paid = Visit(c.days[i]);
            EXPECT_EQ(paid, c.cells[i] < 0 ? 0 : kRewards[c.cells[i]]);
            if (c.cells[i] >= 0) {
                EXPECT_EQ(Prefs::GetInt("DailyBouns", -1), c.cells[i]);
            }
        }
    }
}

TEST_F(DailyBonusFixture, TheWindowShowsTheCollectedCellsAndTodaysCell) {
    Visit("2026-12-31 10:00:00");
    game.Start("2027-01-01 10:00:00");
    GameObject* window = Instantiate("UI/DailyBonus");
    ASSERT_TRUE(window);
    auto* ctrl = window->GetComponent<DailyBonusCtrl>();
    game.Run(0.05);
    EXPECT_EQ(window->transform().localScale(), vec3(0)) << "shrunk until it shows";
    game.Run(1.05);
    EXPECT_EQ(window->transform().localScale(), vec3(1));
    EXPECT_FALSE(ctrl->closeButton->activeSelf()) << "hidden while today's coins come in";
    DayItem* first = ctrl->list[0].get();
    DayItem* today = ctrl->list[1].get();
    EXPECT_TRUE(first->hasImage->enabled());
    EXPECT_EQ(first->money->text, "");
    EXPECT_EQ(today->day->text, "TODAY");
    EXPECT_TRUE(today->todayimage->activeSelf());
    EXPECT_FALSE(today->hasImage->enabled()) << "marked a second later";
    game.Run(1);
    EXPECT_TRUE(today->hasImage->enabled());
    EXPECT_EQ(today->money->text, "+150");
    EXPECT_TRUE(ctrl->closeButton->activeSelf());
    ctrl->Close();
    game.Run(0.1);
    EXPECT_FALSE(GameObject::Find("DailyBonus"));
}

TEST_F(DailyBonusFixture, LeavingInTheCriticalSecondPaysExactlyOnce) {
    // The window marks the day at 1 s and shows the coins at 2 s; the game is killed at each moment.
    for (double leave : {0.5, 1.0 + 2.0 / 60, 1.5, 1.99, 2.5}) {
        SCOPED_TRACE(leave);
        game.saved.clear();
        game.Start("2026-12-31 23:59:50");
        const int before = Money();
        Instantiate("UI/DailyBonus");
        game.Run(leave);
        game.Kill();
        // Back on the same day: whatever was saved decides, and the coins come exactly once.
        const int later = Visit("2026-12-31 23:59:55");
        EXPECT_EQ(Money() - before, kRewards[0]);
        EXPECT_EQ(later, leave < 1 ? kRewards[0] : 0);
    }
}

TEST_F(DailyBonusFixture, DamagedSavedValuesReadAsAbsent) {
    struct Case {
        const char* name;
        std::optional<PrefValue> index, day;
        int cell;  ///< paid on 2026-07-02
    } cases[] = {
        {"an index past the cycle", 9, 182, 0},  // 182 is 1 July: consecutive, from none
        {"a negative index", -7, 182, 0},
        {"an index kept as text", std::string("3"), 182, 0},
        {"a day of no year", 2, 400, 0},
        {"a day kept as text", 2, std::string("182"), 0},
        {"sound values continue the cycle", 2, 182, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.saved.clear();
        if (c.index) game.saved["DailyBouns"] = *c.index;
        if (c.day) game.saved["NowDay"] = *c.day;
        EXPECT_EQ(Visit("2026-07-02 12:00:00"), kRewards[c.cell]);
        EXPECT_EQ(Prefs::GetInt("DailyBouns", -1), c.cell);
        EXPECT_EQ(Prefs::GetInt("NowDay"), 183);
    }
}

TEST_F(DailyBonusFixture, ABalanceAtTheTopOfItsRangeStaysThere) {
    game.saved["UserData_money"] = std::numeric_limits<int>::max() - 10;
    Visit("2026-07-02 12:00:00");
    EXPECT_EQ(Money(), std::numeric_limits<int>::max()) << "the day's coins stop at the largest balance";
}

}  // namespace
}  // namespace ct
