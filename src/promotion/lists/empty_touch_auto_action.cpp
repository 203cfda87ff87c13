/*
 * Steps a list along by itself while the screen is untouched. The per-frame update counts
 * nextActionTimeLeft down when there is no touch and refills it while there is one; when it falls
 * below zero, one step goes to the page selector and to the scroll view, whichever of them are
 * set, and then the event fires. Both kinds of step share moveDirection, which Yoyo flips at an
 * end. The step length and axis come from a search of the children that runs on reset or on
 * request, not at start.
 */
#include "promotion/lists/empty_touch_auto_action.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/canvas/layout/layout.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "promotion/lists/vendar_scroll_page.h"

namespace ct {

int EmptyTouchAutoActionDeal::currentScreenTouchCount() {
    // Real touches take precedence, so mouse buttons are not added on top of them. With the mouse
    // the result is 0 to 2, and other buttons don't count as a touch.
    if (int touches = Input::touchCount(); touches > 0) return touches;
    return (Input::GetMouseButton(0) ? 1 : 0) + (Input::GetMouseButton(1) ? 1 : 0);
}

// The flag that picks the clock here is also passed to the scroll tween, so the idle timer and the
// movement keep the same time.
float EmptyTouchAutoActionDeal::deltaTime() const {
    return ignoreTimeScale ? Time::UnscaledDelta() : Time::Delta();
}

void EmptyTouchAutoActionDeal::OnStart() {
    detectTouchDelayLeft = detectTouchDelay;
    // The field starts at -1, which would cause a step on the first untouched frame, so a full
    // idle interval is loaded here.
    nextActionTimeLeft = IdleInterval();
}

void EmptyTouchAutoActionDeal::OnFrame() {
    float dt = deltaTime();
    if (detectTouchDelayLeft > 0) detectTouchDelayLeft -= dt;
    if (currentScreenTouchCount() == 0) {
        nextActionTimeLeft -= dt;
        // With the defaults the first step comes just over 2 seconds after the last touch and the
        // next ones about 1 second apart. The overshoot below zero is dropped, not carried into
        // the next interval.
        if (nextActionTimeLeft < 0) TriggerAutoAction();
    } else {
        // Refilled on each touched frame, so the idle time is measured from the release, however
        // long the touch lasted.
        nextActionTimeLeft = IdleInterval();
    }
    FreshInfo();
}

void EmptyTouchAutoActionDeal::TriggerAutoAction() {
    // Must come before the steps: ScrollStep caps its tween at nextActionTimeLeft, which is below
    // zero when the timer has just run out.
    nextActionTimeLeft = actionIntervalAfterPreAction;
    PageStep();
    ScrollStep();
    addtionActionAfterAutoAction.Invoke();
}

void EmptyTouchAutoActionDeal::PageStep() {
    VendarScrollListPageSelect* pages = pageSelect.get();
    if (!pages) return;
    int d = moveDirection;
    int now = pages->nowPage();
    // Pages count from 0, so with 4 pages the forward end is page 3 and the backward end is page
    // 0.
    bool atEnd = (d == 1 && now >= pages->maxPage() - 1) || (d == -1 && now == 0);
    if (!atEnd) {
        pages->PageStep(d);
    } else if (moveLoopType == LoopType::Yoyo) {
        moveDirection = -d;
        // Yoyo turns round and moves in the same step, so no interval is lost standing at the end.
        pages->PageStep(-d);
    } else {
        // Restart jumps to the opposite end: of 4 pages, going forward from page 3 leads to 0, and
        // going back from 0 leads to 3.
        pages->SetAndClampNowPageIndex(now != 0 ? 0 : pages->maxPage() - 1);
    }
}

void EmptyTouchAutoActionDeal::ScrollStep() {
    ScrollRect* view = scrollRect.get();
    if (!view) return;
    RectTransform* content = view->content.get();
    auto* viewRect = view->GetComponent<RectTransform>();
    if (!content || !viewRect) return;
    // A range of (0, 0) counts as not yet measured. Otherwise the first measurement is kept, so
    // content that changes size later needs alwayCaculatePositionRange.
    if (alwayCaculatePositionRange || contentPositionRange == vec2(0)) {
        scrollAxis = ScrollRectAdjust::GetScrollRectDirectionAxis(*view);
        ScrollRectAdjust::GetPositionRange(contentPositionRange, *viewRect, *content, scrollAxis);
    }
    // Finishes the previous movement first, so that the position read below is a resting place and
    // steps don't add up from a point halfway.
    if (preTweener) preTweener.Complete();
    preTweener = {};
    int axis = scrollAxis == ScrollRectAdjust::Axis::Horizontal ? 0 : 1;
    float p = content->anchoredPosition()[axis];
    float min = contentPositionRange.x, max = contentPositionRange.y;
    int d = moveDirection;
    bool atEnd = (d == -1 && p <= min) || (d == 1 && p >= max);
    float target;
    if (!atEnd) {
        target = p + static_cast<float>(d * elementOffset);
    } else if (moveLoopType == LoopType::Yoyo) {
        moveDirection = -d;
        target = p - static_cast<float>(d * elementOffset);
    } else {
        // Restart goes to the far end: with a range of (-300, 0), a step back from -300 goes to 0
        // and a step forward from 0 goes to -300.
        target = p > min ? min : max;
    }
    // Shortens a last step that would overshoot: from -250, a step of -100 stops at -300. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    target = std::clamp(target, min, std::max(min, max));
    // The tween outlives this call, so its callbacks hold a Ref and test it each time instead of
    // keeping a raw pointer to the content.
    Ref<RectTransform> moved(*content);
    preTweener = Tween::To(
                     [moved, axis] {
                         RectTransform* c = moved.get();
                         return c ? c->anchoredPosition()[axis] : 0.f;
                     },
                     [moved, axis](float v) {
                         if (RectTransform* c = moved.get()) {
                             vec2 at = c->anchoredPosition();
                             at[axis] = v;
                             c->SetAnchoredPosition(at);
                         }
                     },
                     target, std::min(scrollContentTweenDuration, nextActionTimeLeft))
                     .SetTarget(*content)
                     .SetUpdate(ignoreTimeScale);
}

void EmptyTouchAutoActionDeal::FreshInfo() {
    Text* line = testInfo.get();
    if (!line) return;
    line->text = fmt::format(
        "{0} -> TouchDelay {1} -> DelayLeft {2:.1f} -> AfterPointUp {3}\n-> actionInterval {4} -> "
        "nextTimeLeft {5:.1f}, Count1 {6}",
        gameObject().name(), detectTouchDelay, detectTouchDelayLeft, actionIntervalAfterPointUp,
        actionIntervalAfterPreAction, nextActionTimeLeft, currentScreenTouchCount());
}

void EmptyTouchAutoActionDeal::CheckPageSelectOrScrollItemInfo() {
    pageSelect = GetComponentInChildren<VendarScrollListPageSelect>(true);
    // A page selector wins: the scroll view, axis and step length are then left as they were.
    if (pageSelect) return;
    scrollRect = GetComponentInChildren<ScrollRect>(true);
    ScrollRect* view = scrollRect.get();
    if (!view) return;
    scrollAxis = ScrollRectAdjust::GetScrollRectDirectionAxis(*view);
    int axis = scrollAxis == ScrollRectAdjust::Axis::Horizontal ? 0 : 1;
    RectTransform* content = view->content.get();
    if (!content) return;
    if (auto* grid = content->GetComponent<GridLayoutGroup>()) {
        // One step is a cell plus its gap, cut to a whole number: 120.5 + 10 gives 130.
        elementOffset = static_cast<int>(grid->cellSize[axis] + grid->spacing[axis]);
        return;
    }
    auto* group = content->GetComponent<HorizontalOrVerticalLayoutGroup>();
    Transform& parent = content->transform();
    // Without a child to measure, elementOffset keeps its earlier value.
    if (parent.childCount() == 0) return;
    Transform* first = parent.GetChild(0);
    float size = 0;
    // The first child stands for all the others. Its LayoutElement is preferred, and its current
    // rect is used when it has none.
    if (auto* element = first->GetComponent<LayoutElement>()) {
        size = ScrollRectAdjust::GetElementSizeValue(scrollAxis, element);
    } else if (auto* rect = first->GetComponent<RectTransform>()) {
        size = rect->rect().size()[axis];
    }
    elementOffset = static_cast<int>((group ? group->spacing : 0.f) + size);
}

void EmptyTouchAutoActionDeal::Describe(Type<EmptyTouchAutoActionDeal>& type) {
    type.Field("testInfo", &EmptyTouchAutoActionDeal::testInfo)
        .Field("ignoreTimeScale", &EmptyTouchAutoActionDeal::ignoreTimeScale)
        .Field("detectTouchDelay", &EmptyTouchAutoActionDeal::detectTouchDelay)
        .Field("detectTouchDelayLeft", &EmptyTouchAutoActionDeal::detectTouchDelayLeft)
        .Field("actionIntervalAfterPointUp", &EmptyTouchAutoActionDeal::actionIntervalAfterPointUp)
        .Field("actionIntervalAfterPreAction", &EmptyTouchAutoActionDeal::actionIntervalAfterPreAction)
        .Field("nextActionTimeLeft", &EmptyTouchAutoActionDeal::nextActionTimeLeft)
        .Field("addtionActionAfterAutoAction", &EmptyTouchAutoActionDeal::addtionActionAfterAutoAction)
        .Field("moveDirection", &EmptyTouchAutoActionDeal::moveDirection)
        .Field("moveLoopType", &EmptyTouchAutoActionDeal::moveLoopType)
        .Field("pageSelect", &EmptyTouchAutoActionDeal::pageSelect)
        .Field("scrollRect", &EmptyTouchAutoActionDeal::scrollRect)
        .Field("elementOffset", &EmptyTouchAutoActionDeal::elementOffset)
        .Field("scrollContentTweenDuration", &EmptyTouchAutoActionDeal::scrollContentTweenDuration)
        .Field("alwayCaculatePositionRange", &EmptyTouchAutoActionDeal::alwayCaculatePositionRange)
        .Field("scrollAxis", &EmptyTouchAutoActionDeal::scrollAxis)
        .Field("contentPositionRange", &EmptyTouchAutoActionDeal::contentPositionRange)
        .Method("TriggerAutoAction", &EmptyTouchAutoActionDeal::TriggerAutoAction)
        .Method("CheckPageSelectOrScrollItemInfo", &EmptyTouchAutoActionDeal::CheckPageSelectOrScrollItemInfo)
        .Command("Find the list", "CheckPageSelectOrScrollItemInfo");
}

CT_COMPONENT(EmptyTouchAutoActionDeal);

}  // namespace ct
