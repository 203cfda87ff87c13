// The rate-me request: when it shows over runs, its two stages and star panel, the switch that stops
// it, and damaged saved lists.
#include <gtest/gtest.h>

#include "monetisation/engagement/rate_page_hub.h"
#include "monetisation/engagement/rateme_level_handler.h"
#include "platform/core/text.h"
#include "tests/unit/engage_fixture.h"
#include "ui/message_box.h"

namespace ct {
namespace {

// Plays levels against the real handler and message box, and checks when the rate request shows,
// how its buttons end it and what is saved. Complete reports a level and tells whether a box is
// up; Press, or a call on the star panel, answers it; the counters fed by the hub's lambdas and
// the completion callback show what followed. A shown request holds back its level's callback
// until it ends, so callback counts trail completed levels by one while a box is open. An open box
// must be answered before the next Complete, whose result would otherwise reflect the old box.
struct RatemeFixture : ::testing::Test {
    DatedGame game;
    // These members live outside the game, so a second Start keeps the counts and the switch.
    int pageOpens = 0;
    bool disabled = false;
    int callbacks = 0;

    RatemeFixture() { Start(); }
    /// A new run on the same saved values, with the hub's calls in place.
    void Start() {
        // Both runs begin at the same moment, so no difference between them comes from the
        // calendar.
        game.Start("2026-06-01 12:00:00");
        auto& hub = RatePageHub::Current();
        hub.showGameRatePage = [this] { ++pageOpens; };
        hub.isRatemeDisabled = [this] { return disabled; };
        hub.setRatemeDisabled = [this](bool d) { disabled = d; };
    }
    MessageBox* Box() {
        GameObject* go = GameObject::Find("MessageBox");
        return go ? go->GetComponent<MessageBox>() : nullptr;
    }
    /// Reports a completed level as the win screen does; whether the request shows.
    bool Complete(int level) {
        RatemeLevelHandler::Instance()->CompleteLevel(ToText(level), [this] { ++callbacks; });
        game.Run(0.05);
        return Box() != nullptr;
    }
    // Takes a pointer to the box's button member, so one helper serves both Yes and No. A failed
    // ASSERT here leaves this helper only; the calling test carries on.
    void Press(Ref<Button> MessageBox::*button) {
        MessageBox* box = Box();
        ASSERT_TRUE(box);
        box->OnButtonClick((box->*button).get());
        game.Run(0.05);
    }
    StarHandler* Stars() {
        GameObject* go = GameObject::Find("MessageBox/Panel/StarRoot");
        return go ? go->GetComponent<StarHandler>() : nullptr;
    }
    /// The levels of `from` … `to` whose completion showed the request, each answered No.
    std::vector<int> AskedAt(int from, int to) {
        std::vector<int> asked;
        for (int level = from; level <= to; ++level)
            if (Complete(level)) {
                asked.push_back(level);
                EXPECT_EQ(Box()->messageText->text, "Are you enjoying Crosstown ?");
                Press(&MessageBox::noButton);
                EXPECT_FALSE(Box());
            }
        return asked;
    }
};

TEST_F(RatemeFixture, AsksAfterEveryThreeNewLevelsTwiceARun) {
    // Level 9 is again three past the last request, but this run has already asked twice.
    EXPECT_EQ(AskedAt(1, 9), (std::vector<int>{3, 6}));
    EXPECT_EQ(callbacks, 9) << "once for each completed level, when its request ended";
    EXPECT_EQ(RatemeLevelHandler::PlayedLevelCount(), 9);
    Start();
    // The last request was at 6, so 10 is already four levels on and asks at once; 13 is three
    // after that.
    EXPECT_EQ(AskedAt(10, 13), (std::vector<int>{10, 13})) << "the count starts again; the baseline stays";
}

TEST_F(RatemeFixture, ALevelCompletedAgainCountsOnce) {
    EXPECT_EQ(AskedAt(1, 2), (std::vector<int>{}));
    EXPECT_FALSE(Complete(2));
    EXPECT_FALSE(Complete(1));
    // Repeats add nothing to the saved list, so 3 is the third new level and asks.
    EXPECT_EQ(Prefs::GetString("Rateme_nowLevel"), "1,2");
    EXPECT_TRUE(Complete(3));
    // Two first completions and two repeats have called back; level 3 still waits for its answer.
    EXPECT_EQ(callbacks, 4) << "the shown request has not ended yet";
}

TEST_F(RatemeFixture, TheStarPanelOpensTheRatingPageAndEndsTheRequestOnce) {
    AskedAt(1, 2);
    ASSERT_TRUE(Complete(3));
    Press(&MessageBox::yesButton);
    ASSERT_TRUE(Stars());
    // The star panel replaces the question inside the same box, so Box() still finds it.
    EXPECT_FALSE(Box()->messageBoxRoot->activeSelf());
    EXPECT_EQ(Box()->rateText->text,
              "Show your love by giving Crosstown 5 stars! Or tell us what do you think.");
    // The braces are part of the saved key itself; no number is put in their place.
    EXPECT_EQ(Prefs::GetInt("rating display times {0}"), 1);
    // Yes only moves to the second stage, so level 3 has not called back yet.
    EXPECT_EQ(callbacks, 2);
    // The pointer over a star lights it and those before it.
    Stars()->HoverStar(2);
    std::vector<bool> lit;
    for (Transform* star : Stars()->StarRoot->transform().children())
        lit.push_back(star->gameObject().GetComponent<Image>()->sprite == Stars()->SelectedSprite);
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, false, false}));
    Stars()->HoverExitStar(2);
    EXPECT_NE(Stars()->StarRoot->transform().children()[0]->gameObject().GetComponent<Image>()->sprite,
              Stars()->SelectedSprite);
    Stars()->StarClicked();
    game.Run(0.05);
    EXPECT_EQ(pageOpens, 1);
    EXPECT_EQ(callbacks, 3);
    EXPECT_FALSE(Box());
    EXPECT_EQ(Prefs::GetInt("rating ok tap times {0}"), 1);
    // Closing again after the request has ended must find no callback left to call.
    RatemeLevelHandler::Instance()->OnRatemeDialogClose();
    EXPECT_EQ(callbacks, 3) << "a callback is called once";
}

TEST_F(RatemeFixture, NeverStopsEveryLaterRequest) {
    AskedAt(1, 2);
    ASSERT_TRUE(Complete(3));
    Press(&MessageBox::yesButton);
    Stars()->NeverClicked();
    game.Run(0.05);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(pageOpens, 0);
    EXPECT_EQ(Prefs::GetInt("rating never tap times {0}"), 1);
    // Nine new levels would be enough for another request, so the silence comes from the switch.
    EXPECT_EQ(AskedAt(4, 12), (std::vector<int>{}));
    // Levels 1 and 2, level 3 ended by Never, and nine more without a request.
    EXPECT_EQ(callbacks, 12);
}

TEST_F(RatemeFixture, MaybeLaterAndTheSingleQuestion) {
    AskedAt(1, 2);
    ASSERT_TRUE(Complete(3));
    Press(&MessageBox::yesButton);
    Stars()->MaybeClicked();
    game.Run(0.05);
    EXPECT_FALSE(Box());
    EXPECT_EQ(callbacks, 3);

    // With one stage there is no star panel: Yes opens the rating page directly and ends the
    // request.
    RatemeLevelHandler::Instance()->hasTwoLevel = false;
    AskedAt(4, 5);
    ASSERT_TRUE(Complete(6));
    EXPECT_EQ(Box()->messageText->text, "Would you like to rate us?");
    Press(&MessageBox::yesButton);
    EXPECT_EQ(pageOpens, 1);
    EXPECT_EQ(callbacks, 6);
    EXPECT_FALSE(Box());
}

TEST_F(RatemeFixture, AskedOnTheNextSceneWhenNotTiedToTheWinScreen) {
    RatemeLevelHandler::Instance()->onlyShowDiaglogAfterGameCompleteMenu = false;
    // The third level earns the request but shows nothing yet; it waits for the next scene to
    // load.
    for (int level = 1; level <= 3; ++level) EXPECT_FALSE(Complete(level));
    EXPECT_EQ(callbacks, 3) << "ended at once";
    SceneManager::LoadScene("MessageBoxLab");
    game.Run(0.1);
    ASSERT_TRUE(Box()) << "the handler lives on across the load";
    EXPECT_EQ(Box()->messageText->text, "Are you enjoying Crosstown ?");
    EXPECT_EQ(RatemeLevelHandler::ShownCount(), 1);
}

TEST_F(RatemeFixture, WithoutTheHubNothingOpensAndTheSwitchReadsOff) {
    // Empties the hub's functions, so the static calls below have nothing to forward to.
    RatePageHub::Current() = {};
    RatePageHub::ShowGameRatePage();
    EXPECT_FALSE(RatePageHub::IsRatemeDisabled());
    EXPECT_EQ(game.app->log.Count("The store's rating page cannot be opened: no ads hub"), 1);
}

TEST(RatemeLists, DamagedSavedListsReadAsEmpty) {
    DatedGame game;
    game.Start("2026-06-01 12:00:00");
    // A leading comma is tolerated, but an empty entry later on, a trailing comma or a repeated id
    // discards the whole list, not just the bad entry.
    const std::pair<const char*, size_t> cases[] = {{"", 0},     {"1", 1},    {"1,2,3", 3}, {",4,5", 2},
                                                    {"1,,2", 0}, {"1,2,", 0}, {"1,2,1", 0}};
    for (auto [text, count] : cases) {
        Prefs::SetString("Rateme_nowLevel", text);
        EXPECT_EQ(RatemeLevelHandler::ReadIds("Rateme_nowLevel").size(), count) << text;
    }
    // The same key now holds an integer, which must not be read as a list with the one id 3.
    Prefs::SetInt("Rateme_nowLevel", 3);
    EXPECT_TRUE(RatemeLevelHandler::ReadIds("Rateme_nowLevel").empty()) << "kept as a number";
}

}  // namespace
}  // namespace ct
