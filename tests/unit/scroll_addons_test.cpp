// The scroll-view and scrollbar add-ons and the scrolling log view, on a tiny canvas.
#include <gtest/gtest.h>

#include "tests/unit/ui_kit.h"
#include "ui/widgets/scroll_rect_adjust.h"
#include "ui/widgets/scrollable_text.h"

namespace ct {
namespace {

/// A vertical view 100 high over a content 300 high, anchored and pivoted at the top; the content
/// stays wherever it is put.
struct PullFixture : UiKit {
    // Top anchors and a top pivot make the content's anchored y the distance scrolled: 0 shows its
    // start, and 300 - 100 = 200 shows its far end.
    PullFixture() {
        view = &Box("View", vec2(0), {200, 100});
        content = &Box("Content", vec2(0), {200, 300}, view);
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        // The anchors already span the view's width, so a size delta of 0 in x keeps that width;
        // the anchors meet in y, so 300 is the height itself.
        content->SetSizeDelta({0, 300});
        auto& scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll.content = *content;
        scroll.horizontal = false;
        // An elastic or clamped view would pull the content back into range while the clock runs,
        // and no pull could be held past 200.
        scroll.movementType = ScrollRect::MovementType::Unrestricted;
        adjust = &view->gameObject().AddComponent<ScrollRectAdjust>();
        adjust->GetItems();
        // The listener captures this, so the fixture must stay at one address; the test builds it
        // as a local and never copies it.
        adjust->requestMoreContensEvent.AddListener([this] { ++requests; });
    }
    // Places the content once and then lets time pass; since nothing moves it back, the whole span
    // counts as one hold at that height.
    void HoldAt(float y, double seconds) {
        content->SetAnchoredPosition({0, y});
        t.Run(seconds);
    }
    RectTransform *view = nullptr, *content = nullptr;
    ScrollRectAdjust* adjust = nullptr;
    int requests = 0;
};

TEST(ScrollRectAdjust, AskForMoreOncePerPullHeldPastTheFarEnd) {
    PullFixture ui;
    // A hold inside the range comes first, so the range is known before the first pull past its
    // end.
    ui.HoldAt(100, 0.1);
    EXPECT_EQ(ui.adjust->contentVerticalPositionRange, vec2(0, 200)) << "the content moves from 0 to 200";
    // A full second is well beyond the hold time, which leaves the distance as the only thing that
    // can keep the request back. The limit itself does not count: 210 is silent where 211 asks.
    ui.HoldAt(210, 1);
    EXPECT_EQ(ui.requests, 0) << "10 past the end is not enough";
    ui.HoldAt(211, 0.4);
    EXPECT_EQ(ui.requests, 0) << "not yet half a second";
    // The hold at 211 now totals 0.4 + 0.2 = 0.6 seconds. The second spent at 210 earned no
    // credit, or the request would have come during the first 0.4.
    ui.t.Run(0.2);
    EXPECT_EQ(ui.requests, 1);
    // Without a latch, two more seconds would be time enough for several further requests.
    ui.t.Run(2);
    EXPECT_EQ(ui.requests, 1) << "once for the pull";
    // Returning inside the range clears the latch; if it stayed set, the pull to 260 below would
    // go unheard.
    ui.HoldAt(150, 0.1);
    EXPECT_FALSE(ui.adjust->hasSendEvent);
    ui.HoldAt(260, 0.6);
    EXPECT_EQ(ui.requests, 2) << "a new pull asks again";
}

TEST(ScrollRectAdjust, ScrollbarStaysThenFadesOutLinearly) {
    PullFixture ui;
    auto& group = ui.Box("Bar", vec2(0), {10, 100}).gameObject().AddComponent<CanvasGroup>();
    ui.adjust->autoHideScrollbarCanvasGroup = group;
    // The countdown lasts five seconds from here: four at full alpha, then one of fading. The
    // checks fall at 3.9, 4.5 and 5.1 seconds, and at 4.5 the half second left gives alpha 0.5.
    ui.adjust->ResetAutoHideTimeLeft();
    ui.t.Run(3.9);
    EXPECT_EQ(group.alpha, 1);
    ui.t.Run(0.6);
    EXPECT_NEAR(group.alpha, 0.5f, 0.02f) << "half way through the last second";
    ui.t.Run(0.6);
    EXPECT_EQ(group.alpha, 0);
    // Alpha is raised by hand after the countdown has run out, to show that a finished countdown
    // no longer writes to the group.
    group.alpha = 1;
    ui.t.Run(1);
    EXPECT_EQ(group.alpha, 1) << "idle until the countdown restarts";
}

TEST(ScrollRectAdjust, LayoutArithmetic) {
    EXPECT_EQ(ScrollRectAdjust::CacualteNormalizedPosition(0, 10, 2), 0) << "line 1 of 5";
    EXPECT_EQ(ScrollRectAdjust::CacualteNormalizedPosition(9, 10, 2), 1);
    // Index 5 at two to a line lies on the third of five lines, and 3 / 5 = 0.6; index 9 lies on
    // the fifth, 5 / 5 = 1. The first line is the exception: it gives 0, not 1 / 5.
    EXPECT_FLOAT_EQ(ScrollRectAdjust::CacualteNormalizedPosition(5, 10, 2), 0.6f) << "line 3 of 5";
    EXPECT_EQ(ScrollRectAdjust::CacualteNormalizedPosition(3, 10, 0), 0) << "no line: no position";
    // Three elements fill the 320 exactly, 3 × 100 + 2 × 10, because the last one needs no gap
    // after it.
    EXPECT_EQ(ScrollRectAdjust::GetMaxElementCount(320, 100, 10, 0), 3);
    EXPECT_EQ(ScrollRectAdjust::GetMinLayoutSize(4, 30, 5, 8), 4 * 30 + 3 * 5 + 8);

    UiKit ui;
    // The width decides the cells per line: 320 takes three of the default 100 with gaps of 10, so
    // seven cells need three lines. The height of 50 is there to be overwritten.
    RectTransform& content = ui.Box("Grid", vec2(0), {320, 50}, nullptr, false);
    auto& grid = content.gameObject().AddComponent<GridLayoutGroup>();
    grid.spacing = vec2(10);
    using Axis = ScrollRectAdjust::Axis;
    EXPECT_EQ(ScrollRectAdjust::CaculateLayoutSize(7, &grid, nullptr, Axis::Vertical, &content, 0, nullptr),
              3 * 100 + 2 * 10)
        << "7 cells of 100, 3 to a line: 3 lines";
    EXPECT_EQ(content.rect().height, 320) << "the content is given the size";
    // With neither size nor gap, working out how many cells fit a line would divide by zero.
    grid.cellSize = vec2(0);
    grid.spacing = vec2(0);
    EXPECT_EQ(ScrollRectAdjust::CaculateLayoutSize(3, &grid, nullptr, Axis::Vertical, nullptr, 0, nullptr), 0)
        << "cells of no size: a line each, of no height";
    EXPECT_EQ(ScrollRectAdjust::CaculateLayoutSize(3, nullptr, nullptr, Axis::Vertical, nullptr, 0, nullptr),
              0);
    EXPECT_EQ(ui.t.LogCount("target layoutGroup is null.  "), 1);

    auto& column =
        ui.Box("Column", vec2(0), {100, 40}, nullptr, false).gameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = 4;
    column.padding.top = column.padding.bottom = 6;
    // A grid carries its own cell size, but a column has to take the row height from a preset
    // element; without one the result is 0 and a log line.
    EXPECT_EQ(ScrollRectAdjust::CaculateLayoutSize(5, &column, nullptr, Axis::Vertical, nullptr, 0, nullptr),
              0);
    EXPECT_EQ(ui.t.LogCount("target layoutElementPreset is null.  "), 1);
    auto& row = ui.Box("Row", vec2(0), {100, 20}, nullptr, false).gameObject().AddComponent<LayoutElement>();
    row.minHeightValue = 20;
    RectTransform& area = ui.Box("Area", vec2(0), {100, 200}, nullptr, false);
    // The terms are the padding 6 + 6, the extra 2, five rows of 20 and four gaps of 4, which
    // makes 130.
    EXPECT_EQ(ScrollRectAdjust::CaculateLayoutSize(5, &column, &row, Axis::Vertical, nullptr, 2, nullptr),
              12 + 2 + 100 + 16);
    // The same list needs 130, less than the area's height of 200, so the area wins.
    EXPECT_EQ(ScrollRectAdjust::CaculateLayoutSize(5, &column, &row, Axis::Vertical, nullptr, 2, &area), 200)
        << "never less than the shown area";
}

TEST(ScrollRectAdjust, AViewScrollingBothWaysHasNoDirection) {
    UiKit ui;
    auto& scroll = ui.Box("Both", vec2(0), {100, 100}).gameObject().AddComponent<ScrollRect>();
    RectTransform& list = ui.Box("List", vec2(0), {100, 100}, &scroll.transform(), false);
    auto& column = list.gameObject().AddComponent<VerticalLayoutGroup>();
    auto& row = list.gameObject().AddComponent<LayoutElement>();
    // This overload takes the axis from the scroll view. Both directions are left on here, so no
    // axis can be chosen and the result is 0, with the view's name in the log.
    EXPECT_EQ(ScrollRectAdjust::CaculateLayoutSize(3, &column, &row, scroll, 0), 0);
    EXPECT_EQ(ui.t.LogCount("Both-> Unknow scroll Direction "), 1);
}

/// A left-to-right scrollbar 200 × 20 with a handle of size 0.2, and its add-on.
struct BarFixture : UiKit {
    BarFixture() {
        bar = &Box("Bar", vec2(0), {200, 20});
        RectTransform& area = Box("Area", vec2(0), {0, 0}, bar, false);
        area.SetAnchorMin(vec2(0));
        area.SetAnchorMax(vec2(1));
        RectTransform& handle = Box("Handle", vec2(0), {0, 0}, &area, false);
        handle.gameObject().AddComponent<Image>();
        scrollbar = &bar->gameObject().AddComponent<Scrollbar>();
        scrollbar->handleRect = handle;
        scrollbar->size = 0.2f;
        scrollbar->SetValue(1);
        // The parts are assigned before the first frame, because the add-on looks for them then
        // and switches itself off when they are missing.
        adjust = &bar->gameObject().AddComponent<ScrollbarAdjust>();
        adjust->scrollbar = *scrollbar;
        adjust->scrollBarRect = *bar;
        adjust->handle = handle;
        adjust->expandScrollBarAreaValue = 3;
        t.Frame();
    }
    vec2 Centre() const { return UiKit::Centre(*bar); }
    RectTransform* bar = nullptr;
    Scrollbar* scrollbar = nullptr;
    ScrollbarAdjust* adjust = nullptr;
};

TEST(ScrollbarAdjust, ACopyOfTheHandleFollowsTheValueAndSetsItWhenDragged) {
    BarFixture ui;
    RectTransform* copy = ui.adjust->targetCloneHandle.get();
    ASSERT_TRUE(copy);
    // The scrollbar keeps driving its own handle, so that handle has to stay in place; only its
    // image is turned off, leaving the copy as the one seen.
    EXPECT_FALSE(ui.adjust->handle->gameObject().GetComponent<Image>()->enabled())
        << "the own handle is hidden";
    EXPECT_EQ(copy->rect().size(), vec2(40, 20));
    // At value 1 the centre lies (1 - 0.5) × (1 - 0.2) = 0.4 of the length from the middle, and
    // 0.4 × 200 = 80.
    EXPECT_NEAR(copy->anchoredPosition().x, 80, 1e-3) << "+0.4 × the bar's width";
    RectTransform* area = ui.adjust->expandArea.get();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->gameObject().name(), "ExpandScrollArea");
    EXPECT_EQ(area->rect().size(), vec2(200, 60)) << "three times thicker";
    EXPECT_EQ(area->gameObject().GetComponent<Image>()->color.a, 0);

    // Grabbed at the end and pulled further: clamped where it was, the value stays 1.
    ui.Drag(ui.Centre() + vec2(80, 0), ui.Centre() + vec2(150, 25), 4, 0, false);
    EXPECT_NEAR(copy->anchoredPosition().x, 80, 1e-3);
    EXPECT_EQ(copy->anchoredPosition().y, 0);
    EXPECT_NEAR(ui.scrollbar->value(), 1, 1e-4);
    // The drag above ended with the pointer still down, so it has to be released before another
    // one can start.
    ui.Pointer(PointerEvent::Phase::Up, ui.Centre() + vec2(150, 25));
    ui.t.Frame();
    // To the middle and let go there.
    ui.Drag(ui.Centre() + vec2(80, 0), ui.Centre(), 4);
    // Moving the copy from 80 to 0 crosses half of its 160 of travel, so the value falls from 1 to
    // 0.5.
    EXPECT_NEAR(ui.scrollbar->value(), 0.5f, 1e-3);
    EXPECT_FALSE(ui.adjust->drag);
    ui.scrollbar->SetValue(0);
    ui.t.Frame();
    // The copy obeys the value only while no drag is going on: (0 - 0.5) × 0.8 × 200 = -80.
    EXPECT_NEAR(copy->anchoredPosition().x, -80, 1e-3) << "following the value again";
}

TEST(ScrollbarAdjust, AHandleAsLongAsTheBarOrMissingPartsAreHarmless) {
    {
        BarFixture ui;
        // A handle of size 1 leaves a travel of (1 - 1) × 200 = 0, so turning a drag into a value
        // would divide by zero.
        ui.scrollbar->SetSize(1);
        ui.scrollbar->SetValue(0.3f);
        ui.Drag(ui.Centre(), ui.Centre() + vec2(60, 0), 3);
        EXPECT_EQ(ui.scrollbar->value(), 0.3f) << "nowhere to go: the value stays";
        EXPECT_EQ(ui.adjust->targetCloneHandle->anchoredPosition(), vec2(0));
    }
    UiKit bare;
    auto& adjust = bare.Box("Bare", vec2(0), {100, 10}).gameObject().AddComponent<ScrollbarAdjust>();
    bare.t.Frame();
    EXPECT_FALSE(adjust.enabled()) << "switched off without its parts";
}

/// A log view 100 wide whose characters are 10 wide and 10 high: 10 to a line.
struct LogFixture : UiKit {
    LogFixture() {
        RectTransform& box = Box("Log", vec2(0), {100, 50}, nullptr, false);
        text = &box.gameObject().AddComponent<Text>();
        text->fontSize = 10;
        log = &box.gameObject().AddComponent<ScrollableText>();
        // The text has to be set before the first frame, when the log view measures it and clears
        // itself.
        log->textCompoment = *text;
        t.Frame();
    }
    Text* text = nullptr;
    ScrollableText* log = nullptr;
};

TEST(ScrollableText, AppendsWrappedColouredLines) {
    LogFixture ui;
    EXPECT_EQ(ui.log->widthCharLimit, 10);
    EXPECT_EQ(ui.log->heightLineCountLimit, 10) << "cleared on start: 10 lines high";
    ui.log->Append("first\nsecond");
    // The break goes before each line, so the text starts with one, and each line carries its own
    // colour tag so that none spans a break.
    EXPECT_EQ(ui.text->text, "\n<color=#FFFFFFFF>first</color>\n<color=#FFFFFFFF>second</color>");
    // The 25 letters split into 10, 10 and 5. The four blanks before a continued line are not
    // counted against the limit of 10, so such a line may be 14 characters long.
    ui.log->Append("abcdefghijklmnopqrstuvwxy", Color(1, 0, 0, 1));
    const std::vector<std::string> wrapped = {"<color=#FF0000FF>abcdefghij</color>",
                                              "<color=#FF0000FF>    klmnopqrst</color>",
                                              "<color=#FF0000FF>    uvwxy</color>"};
    // nowMessage holds the lines of the latest call alone, while messages keeps them all: 2 + 3 =
    // 5.
    EXPECT_EQ(ui.log->nowMessage, wrapped);
    EXPECT_EQ(ui.log->messages.size(), 5u);
    EXPECT_EQ(ui.text->rectTransform().rect().height, 100) << "10 lines at least";
    ui.log->Append("\n\r\n");
    EXPECT_TRUE(ui.log->nowMessage.empty());
    EXPECT_TRUE(ui.text->text.ends_with("uvwxy</color>\n")) << "a line break and no line";
    for (int i = 0; i < 7; ++i) ui.log->Append("x");
    // The 5 lines from before and 7 new ones make 12, past the minimum of 10, so the height
    // follows the count: 12 × 10.
    EXPECT_EQ(ui.text->rectTransform().rect().height, 120) << "12 lines";

    auto& bar = ui.Box("Bar", vec2(0), {10, 50}).gameObject().AddComponent<Scrollbar>();
    // Starts at the opposite end, so that the 1 read after clearing can only come from
    // ClearMessage.
    bar.SetValue(0);
    ui.log->scrollbar = bar;
    ui.log->ClearMessage();
    EXPECT_EQ(bar.value(), 1);
    EXPECT_TRUE(ui.log->messages.empty());
    EXPECT_EQ(ui.text->text, "");
    EXPECT_EQ(ui.text->rectTransform().rect().height, 100);
}

TEST(ScrollableText, ColourTextsAndANarrowBox) {
    EXPECT_EQ(ScrollableText::GetColorHexString(Color(0, 1, 0, 1)), "#00FF00FF");
    EXPECT_EQ(ScrollableText::GetColorHexString(Color(0, 0, 1, 1)), "#0000FFFF");
    // 0x1AB is 427, and its low byte is 171, or AB. Keeping two digits means one channel can never
    // shift the others in the colour text.
    EXPECT_EQ(ScrollableText::TenToHex(0x1AB), "AB") << "the low byte";
    LogFixture ui;
    // A width of 0 gives a limit of 0 characters. Cutting pieces of that length would never get to
    // the end of the text, so a limit of 0 has to mean no wrapping.
    ui.text->rectTransform().SetSizeDelta({0, 50});
    ui.t.Frame();
    EXPECT_EQ(ui.log->widthCharLimit, 0);
    ui.log->Append("no room to wrap");
    EXPECT_EQ(ui.log->nowMessage, std::vector<std::string>{"<color=#FFFFFFFF>no room to wrap</color>"})
        << "a box narrower than a character wraps nothing";
}

}  // namespace
}  // namespace ct
