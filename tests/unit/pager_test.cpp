// The drag pager and its page dots, by real pointer events on a tiny canvas.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "tests/unit/ui_kit.h"
#include "ui/widgets/page_select.h"

namespace ct {
namespace {

/// Three pages 200 apart in a content rect, dragged through a view 800 wide (screen scale 1).
struct PagerFixture : UiKit {
    // Only the view follows `width`; the content stays 600 wide, three pages of 200, so a test can
    // change the screen scale without moving the pages.
    explicit PagerFixture(int width = 800) : UiKit(width, 600) {
        view = &Box("View", vec2(0), {float(width), 300});
        content = &Box("Content", vec2(0), {600, 300}, view, false);
        GameObject& go = view->gameObject();
        go.SetActive(false);  // the pager reads its content when it is created
        pager = &go.AddComponent<SelectType1>();
        pager->rectTransfrom = *content;
        pager->pageDistance = 200;
        pager->maxPage = 3;
        pager->moveScale = 1;
        go.SetActive(true);
        // One frame with the pager active, so that a test starts from a pager that has already
        // run.
        t.Frame();
    }
    /// A drag whose moves are the given screen deltas, one a frame, then a lift.
    void Swipe(std::vector<float> moves) {
        // `at` keeps the absolute pointer position while the moves are relative, so they add up:
        // {-40, -40, 70} ends 10 left of the centre. The frame after each event gives each move a
        // frame of its own, which the flick cases rely on, as they judge speed by the move of a
        // frame.
        vec2 at = UiKit::Centre(*view);
        Pointer(PointerEvent::Phase::Down, at);
        t.Frame();
        for (float dx : moves) {
            at.x += dx;
            Pointer(PointerEvent::Phase::Move, at);
            t.Frame();
        }
        Pointer(PointerEvent::Phase::Up, at);
        t.Frame();
    }
    RectTransform *view = nullptr, *content = nullptr;
    SelectType1* pager = nullptr;
};

// A move of 60 in one frame is a flick, one of 40 is not. Both are far less than the 200 between
// pages, so a page turned here comes from the speed and not from the distance covered.
TEST(SelectType1, AShortFlickTurnsOnePageEachWay) {
    struct Case {
        int start;
        float move;
        int expected;
    };
    const Case cases[] = {
        {0, -60, 1},  // leftward: the next page
        {1, 60, 0},   // rightward: the previous one
        {2, -60, 2},  // past the last page: stays
        {0, 60, 0},   // before the first: stays
        {1, -40, 1},  // too slow for a flick
    };
    for (const Case& c : cases) {
        PagerFixture ui;
        ui.pager->nowPage = c.start;
        // Lets the content settle on the starting page first, so that the swipe begins from rest
        // at -200 times that page.
        ui.t.Run(3);
        ui.Swipe({c.move});
        EXPECT_EQ(ui.pager->nowPage, c.expected) << c.start << " " << c.move;
        ui.t.Run(3);
        // The content moves left as the page number grows: page 1 rests at -200, page 2 at -400.
        EXPECT_NEAR(ui.content->anchoredPosition().x, -200.f * c.expected, 1) << "glided to its page";
    }
}

TEST(SelectType1, ADragThatReachesAPageEndsThereWhateverItsLastMove) {
    PagerFixture ui;
    // The first six moves add up to -240, beyond page 1 at -200, so the page changes during the
    // drag. The last move of 70 to the right would be fast enough for a flick back to page 0 if it
    // were still counted at the lift.
    ui.Swipe({-40, -40, -40, -40, -40, -40, 70});
    EXPECT_EQ(ui.pager->nowPage, 1) << "no flick back after the page changed";
    ui.t.Run(3);
    EXPECT_NEAR(ui.content->anchoredPosition().x, -200, 1);
}

TEST(SelectType1, WithoutALimitTheContentGoesPastTheEndsAndGlidesBack) {
    PagerFixture ui;
    ui.Swipe({20, 20, 20, 20, 20, 20});
    EXPECT_EQ(ui.pager->nowPage, 0);
    // The finger went 120 to the right, but the lift has had its frame by now, so the bound of 60
    // leaves room for a glide that has already begun.
    EXPECT_GT(ui.content->anchoredPosition().x, 60) << "past page 0";
    ui.t.Run(3);
    EXPECT_NEAR(ui.content->anchoredPosition().x, 0, 1);
}

TEST(SelectType1, WithALimitTheContentStaysBetweenTheEnds) {
    PagerFixture held;
    held.pager->fixLimit = true;
    held.Swipe({20, 20, 20, 20, 20, 20});
    EXPECT_LE(held.content->anchoredPosition().x, 0) << "held at page 0";
}

TEST(SelectType1, GlidesOnGameTimeAndStandsStillWhilePaused) {
    PagerFixture ui;
    ui.pager->nowPage = 2;
    // The scale is static state of `Time`, not of the fixture, so the test sets it back to 1
    // before it expects the glide to page 2 at -400.
    Time::SetScale(0);
    ui.t.Run(1);
    EXPECT_EQ(ui.content->anchoredPosition().x, 0);
    Time::SetScale(1);
    ui.t.Run(3);
    EXPECT_NEAR(ui.content->anchoredPosition().x, -400, 1);
}

TEST(SelectType1, ScreenScaleAndDegeneratePages) {
    {
        PagerFixture wide(1600);
        // 800 / 1600 = 0.5: a view twice as wide halves the drag, so 20 on the screen move the
        // content by 10.
        EXPECT_EQ(wide.pager->screenScale, 0.5f);
        vec2 at = UiKit::Centre(*wide.view);
        wide.Pointer(PointerEvent::Phase::Down, at);
        wide.t.Frame();
        // No lift follows, so the position read below is that of the drag alone, with no glide
        // mixed in.
        wide.Pointer(PointerEvent::Phase::Move, at - vec2(20, 0));
        wide.t.Frame();
        EXPECT_NEAR(wide.content->anchoredPosition().x, -10, 1e-3) << "half the drag gain";
    }

    // The same pager goes through all three degenerate settings in turn, each swipe starting from
    // what the one before left. The swipe of -60 is the flick that turns a page in the first test.
    PagerFixture one;
    one.pager->maxPage = 1;
    one.Swipe({-60});
    EXPECT_EQ(one.pager->nowPage, 0);
    one.pager->maxPage = 0;
    one.Swipe({-60});
    EXPECT_EQ(one.pager->nowPage, 0) << "no pages: page 0";
    one.pager->pageDistance = 0;
    one.Swipe({-300, -300});
    one.t.Run(1);
    EXPECT_EQ(one.pager->nowPage, 0) << "pages of no width";
}

TEST(PagePoint1, OneDotPerPageAfterATenthOfASecondTheCurrentMarked) {
    PagerFixture ui;
    GameObject& dotsObject = GameObject::Create("Dots", &ui.canvasObject->transform());
    dotsObject.AddComponent<RectTransform>();
    auto& dots = dotsObject.AddComponent<PagePoint1>();
    dots.selector = Ref<PageSelect>(ui.pager);
    dots.choosePoint = Sprites::Load("builtin/circle");
    dots.noChoosePoint = Sprites::Load("builtin/knob");
    dots.xDistance = 30;
    dots.positionOffset = {-30, 0};
    // A single frame is shorter than the tenth of a second the dots wait, so there are none yet;
    // the 0.2 s after it pass that wait.
    ui.t.Frame();
    EXPECT_TRUE(dots.points.empty());
    ui.t.Run(0.2);
    ASSERT_EQ(dots.points.size(), 3u);
    EXPECT_EQ(dots.points[2]->gameObject().name(), "point2");
    // The offset plus the index times the distance: -30 + 2 * 30 = 30.
    EXPECT_EQ(dots.points[2]->rectTransform().anchoredPosition(), vec2(30, 0));
    EXPECT_EQ(dots.points[0]->sprite, dots.choosePoint);
    ui.pager->nowPage = 1;
    ui.t.Frame();
    EXPECT_EQ(dots.points[0]->sprite, dots.noChoosePoint);
    EXPECT_EQ(dots.points[1]->sprite, dots.choosePoint);
    EXPECT_EQ(dots.points[1]->rectTransform().rect().size(), dots.choosePoint->size()) << "native size";
    ui.pager->nowPage = 7;
    ui.t.Frame();  // a page without a dot marks none
    // Called by hand a second time: the old dots must be replaced, or the list would hold six.
    dots.Creat();
    EXPECT_EQ(dots.points.size(), 3u) << "made again, not added to";
}

TEST(ONOFF, ShowsThePictureOfTheToggleState) {
    UiKit ui;
    RectTransform& box = ui.Box("Switch", vec2(0), {60, 30});
    auto& toggle = box.gameObject().AddComponent<Toggle>();
    auto& onOff = box.gameObject().AddComponent<ONOFF>();
    onOff.on = &ui.Box("On", vec2(0), {30, 30}, &box, false).gameObject().AddComponent<Image>();
    onOff.off = &ui.Box("Off", vec2(0), {30, 30}, &box, false).gameObject().AddComponent<Image>();
    // The toggle is left as it was created, so this also pins that a new toggle is on.
    ui.t.Frame();
    EXPECT_TRUE(onOff.on->enabled());
    EXPECT_FALSE(onOff.off->enabled());
    toggle.SetIsOn(false);
    ui.t.Frame();
    EXPECT_FALSE(onOff.on->enabled());
    EXPECT_TRUE(onOff.off->enabled());
}

}  // namespace
}  // namespace ct
