// The tap-to-dismiss overlay and the idle auto-pager.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/input/touch_dispose_canve.h"
#include "foundation/time/time_manager.h"
#include "platform/core/time.h"
#include "promotion/lists/empty_touch_auto_action.h"
#include "promotion/lists/vendar_scroll_page.h"
#include "tests/unit/ui_kit.h"

namespace ct {
namespace {

using Phase = PointerEvent::Phase;

// Overlay -----------------------------------------------------------------------------------------

struct OverlayFixture {
    // Puts the hint at half scale under its own holder, so a test can see both the lift and the
    // return. The overlay looks up its target by name on the first frame, not when it is added, so
    // tests can still change its fields before that.
    OverlayFixture() {
        holder = &GameObject::Create("Hud", &ui.canvasObject->transform());
        hint = &GameObject::Create("Hint", &holder->transform());
        hint->transform().SetLocalScale(vec3(0.5f));
        overlay = &GameObject::Create("Overlay", &ui.canvasObject->transform());
        dispose = &overlay->AddComponent<TouchDisposeCanve>();
        dispose->target = "Hint";
    }
    UiKit ui;
    GameObject* holder;
    GameObject* hint;
    // A tap may destroy the overlay and its component, so after a successful dismissal neither
    // pointer may be used. The Ref in the first test exists for that reason.
    GameObject* overlay;
    TouchDisposeCanve* dispose;
};

TEST(TouchDisposeCanveTest, PausesLiftsAndClosesOnTheFirstTapAfterItsTime) {
    OverlayFixture f;
    // Turns null once the object is destroyed, which a raw pointer could not show.
    Ref<GameObject> alive(*f.overlay);
    f.ui.t.Frame();
    EXPECT_EQ(TimeManager::scale(), 0.f);
    EXPECT_EQ(f.hint->transform().parent(), &f.overlay->transform()) << "lifted into the overlay";
    // Lifting resets the hint's own scale from 0.5 to 1.
    EXPECT_EQ(f.hint->transform().localScale(), vec3(1));

    f.ui.Tap({400, 300});  // too soon: ignored, and not remembered
    f.ui.t.Run(2);         // the game is paused: the wait runs on real time
    EXPECT_TRUE(f.dispose->canDispose);
    EXPECT_TRUE(alive.get()) << "a tap before the time is up does not count later";

    // The wait is over and the early tap was forgotten, so it takes this new tap to close the
    // overlay.
    f.ui.Tap({400, 300});
    EXPECT_FALSE(alive.get());
    EXPECT_EQ(TimeManager::scale(), 1.f);
    EXPECT_EQ(f.hint->transform().parent(), &f.holder->transform()) << "put back where it was";
}

TEST(TouchDisposeCanveTest, WithoutPausingItStillResumesAndAMissingTargetIsOnlyLogged) {
    OverlayFixture f;
    // With pausing off the first frame leaves the scale at 0.5, but Dispose still sets it to 1 and
    // does not bring back the 0.5.
    f.dispose->SetTimescale = false;
    f.dispose->target = "Nowhere";
    TimeManager::SetScale(0.5f);
    f.ui.t.Frame();
    EXPECT_EQ(TimeManager::scale(), 0.5f);
    EXPECT_EQ(f.ui.t.LogCount("notarget"), 1);
    // Called directly, so neither a tap nor the waiting time is involved.
    f.dispose->Dispose();
    EXPECT_EQ(TimeManager::scale(), 1.f);
}

TEST(TouchDisposeCanveTest, TheLiftedObjectGoesBackWhenTheOverlayIsSwitchedOff) {
    OverlayFixture f;
    f.ui.t.Frame();
    ASSERT_EQ(f.hint->transform().parent(), &f.overlay->transform());
    // Switching the overlay off has to return the hint as well, or it would stay hidden inside the
    // inactive overlay.
    f.overlay->SetActive(false);
    EXPECT_EQ(f.hint->transform().parent(), &f.holder->transform());
}

// Auto-pager --------------------------------------------------------------------------------------

struct PagerFixture {
    // With `paged` false there is no page component and `pages` stays null, so such a fixture
    // tests plain scrolling and must not call PagesAfterSteps.
    explicit PagerFixture(bool paged = true) {
        view = &ui.Box("List", {0, 0}, {100, 100}, nullptr, false);
        scroll = &view->gameObject().AddComponent<ScrollRect>();
        scroll->vertical = false;
        // Without inertia or limits the ScrollRect does not move the content by itself, so the
        // positions the tests read come from the pager.
        scroll->inertia = false;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        content = &ui.Box("Content", {0, 0}, {500, 100}, &view->transform(), false);
        scroll->content = content;
        if (paged) {
            pages = &view->gameObject().AddComponent<VendarScrollListPageSelect>();
            pages->_scrollRect = scroll;
        }
        auto& holder = GameObject::Create("Pager", &ui.canvasObject->transform());
        // Moves the list under the pager's object, since the pager searches its children for
        // something to step.
        view->transform().SetParent(&holder.transform(), false);
        pager = &holder.AddComponent<EmptyTouchAutoActionDeal>();
        // Counts finished steps. The listener captures this fixture, so the fixture must stay
        // where it was built.
        pager->addtionActionAfterAutoAction.AddListener([this] { ++steps; });
    }
    /// Page after each of `n` steps.
    std::vector<int> PagesAfterSteps(int n) {
        // Triggers the steps directly and runs no frames, so the idle and interval times play no
        // part.
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            pager->TriggerAutoAction();
            seen.push_back(pages->nowPage());
        }
        return seen;
    }
    UiKit ui;
    RectTransform* view;
    RectTransform* content;
    ScrollRect* scroll;
    VendarScrollListPageSelect* pages = nullptr;
    EmptyTouchAutoActionDeal* pager;
    int steps = 0;
};

TEST(EmptyTouchAutoActionDealTest, FindsThePagedListAmongItsChildren) {
    PagerFixture f;
    f.pager->CheckPageSelectOrScrollItemInfo();
    EXPECT_EQ(f.pager->pageSelect.get(), f.pages);
}

TEST(EmptyTouchAutoActionDealTest, PagesAtTheEndsJumpBackOrTurnRound) {
    struct Case {
        EmptyTouchAutoActionDeal::LoopType loop;
        int pages;
        std::vector<int> seen;
    };
    using L = EmptyTouchAutoActionDeal::LoopType;
    // Yoyo over 5 pages climbs from 0 to 4, walks back to 0 and climbs again, without showing an
    // end page twice. Restart jumps from 4 to 0. A single page stays at 0 in both modes, yet the
    // event still fires.
    for (const Case& c :
         {Case{L::Yoyo, 5, {1, 2, 3, 4, 3, 2, 1, 0, 1}}, Case{L::Restart, 5, {1, 2, 3, 4, 0, 1}},
          Case{L::Restart, 1, {0, 0, 0}}, Case{L::Yoyo, 1, {0, 0}}}) {
        PagerFixture f;
        f.pager->moveLoopType = c.loop;
        f.pager->pageSelect = f.pages;
        f.ui.t.Frame();
        f.pages->SetMaxPage(c.pages);
        EXPECT_EQ(f.PagesAfterSteps(static_cast<int>(c.seen.size())), c.seen)
            << static_cast<int>(c.loop) << " over " << c.pages;
        EXPECT_EQ(f.steps, static_cast<int>(c.seen.size())) << "the event follows every step";
    }
}

TEST(EmptyTouchAutoActionDealTest, StepsOnlyWhileNobodyTouchesOnRealTime) {
    PagerFixture f;
    f.pager->pageSelect = f.pages;
    f.pager->actionIntervalAfterPointUp = 2;
    f.pager->actionIntervalAfterPreAction = 1;
    TimeManager::SetScale(0);  // counts on unscaled time
    f.ui.t.Frame();
    f.pages->SetMaxPage(5);
    // With 2 s of idle time and 1 s between steps, the first step falls between 1.9 and 2.1 s and
    // the second, due near 3 s, before 3.15 s.
    f.ui.t.Run(1.9);
    EXPECT_EQ(f.steps, 0);
    f.ui.t.Run(0.2);
    EXPECT_EQ(f.steps, 1) << "first step after the idle time";
    f.ui.t.Run(1.05);
    EXPECT_EQ(f.steps, 2) << "then at the interval";

    f.ui.Pointer(Phase::Down, {400, 300});
    // Five seconds would be enough for several steps if the touch did not hold them back.
    f.ui.t.Run(5);
    EXPECT_EQ(f.steps, 2) << "no step while a finger is down";
    f.ui.Pointer(Phase::Up, {400, 300});
    // After the lift the full 2 s count again, not the 1 s interval, so nothing has happened at
    // 1.9 s.
    f.ui.t.Run(1.9);
    EXPECT_EQ(f.steps, 2) << "the idle count starts again from the lift";
    f.ui.t.Run(0.2);
    EXPECT_EQ(f.steps, 3);
}

TEST(EmptyTouchAutoActionDealTest, WithNoIdleTimeTheFirstStepComesAfterTheInterval) {
    PagerFixture f;
    // An idle time of 0 does not mean an immediate step: the 1 s interval applies instead, so the
    // step falls between 0.9 and 1.1 s.
    f.pager->actionIntervalAfterPointUp = 0;
    f.pager->actionIntervalAfterPreAction = 1;
    f.ui.t.Frame();
    f.ui.t.Run(0.9);
    EXPECT_EQ(f.steps, 0);
    f.ui.t.Run(0.2);
    EXPECT_EQ(f.steps, 1) << "with nothing to step only the event fires";
}

TEST(EmptyTouchAutoActionDealTest, ScrollStepsClampAndTurnAtTheEnds) {
    // Content 500 in a 100 view, centred pivots: the range is (-200, 200); steps of 150.
    using L = EmptyTouchAutoActionDeal::LoopType;
    struct Case {
        L loop;
        std::vector<float> seen;
    };
    // From 0 the first step reaches 150 and the next, 300, is cut to 200. Yoyo then turns: 50,
    // -100, and -250 cut to -200, before it turns again to -50. Restart jumps from 200 to -200 and
    // goes on to -50.
    for (const Case& c :
         {Case{L::Yoyo, {150, 200, 50, -100, -200, -50}}, Case{L::Restart, {150, 200, -200, -50}}}) {
        PagerFixture f(false);
        f.pager->scrollRect = f.scroll;
        f.pager->elementOffset = 150;
        f.pager->moveLoopType = c.loop;
        f.ui.t.Frame();
        std::vector<float> seen;
        for (size_t i = 0; i < c.seen.size(); ++i) {
            f.pager->TriggerAutoAction();
            // Finishes the movement at once, so the position is read at its end and not somewhere
            // on the way.
            f.pager->preTweener.Complete();
            seen.push_back(f.content->anchoredPosition().x);
        }
        EXPECT_EQ(seen, c.seen) << static_cast<int>(c.loop);
        EXPECT_EQ(f.pager->contentPositionRange, vec2(-200, 200));
    }
}

TEST(EmptyTouchAutoActionDealTest, AVerticalViewIsFoundAndStepsAlongItsAxis) {
    PagerFixture f(false);
    // The axis is taken from the ScrollRect's flags, so they and the content's size are set before
    // the check.
    f.scroll->horizontal = false;
    f.scroll->vertical = true;
    f.content->SetSizeDelta({100, 500});
    f.pager->CheckPageSelectOrScrollItemInfo();
    EXPECT_EQ(f.pager->scrollRect.get(), f.scroll);
    EXPECT_EQ(f.pager->scrollAxis, ScrollRectAdjust::Axis::Vertical);
    f.ui.t.Frame();
    f.pager->TriggerAutoAction();
    f.pager->preTweener.Complete();
    // Only y moves, by 100, which lies within the range of 200 that a 500 high content has in a
    // 100 high view.
    EXPECT_EQ(f.content->anchoredPosition(), vec2(0, 100));
}

TEST(EmptyTouchAutoActionDealTest, AContentThatFitsIsMeasuredAgainBeforeEveryStep) {
    PagerFixture f(false);
    // Content 50 wide fits in the 100 wide view, so the range is zero and a step moves nothing.
    f.content->SetSizeDelta({50, 100});
    f.pager->scrollRect = f.scroll;
    f.ui.t.Frame();
    f.pager->TriggerAutoAction();
    f.pager->preTweener.Complete();
    EXPECT_EQ(f.pager->contentPositionRange, vec2(0));
    EXPECT_EQ(f.content->anchoredPosition(), vec2(0));
    f.content->SetSizeDelta({300, 100});  // more cards came in
    f.pager->TriggerAutoAction();
    f.pager->preTweener.Complete();
    // The range is half the excess on either side, (300 - 100) / 2 = 100. A range kept from the
    // first step would still be zero and hold the content at 0.
    EXPECT_EQ(f.pager->contentPositionRange, vec2(-100, 100));
    EXPECT_EQ(f.content->anchoredPosition(), vec2(100, 0));
}

}  // namespace
}  // namespace ct
