/*
 * Each frame ScrollRectAdjust works out the interval the content's anchored position may rest in,
 * times how long the content stays past it and raises one request per pull; its static helpers
 * turn element counts, spacing and padding into content sizes. ScrollbarAdjust copies the
 * scrollbar's handle at start, then lets data flow one way per frame: value to copy when idle,
 * copy to value during a drag. Pointer events move the copy and switch the drag flag. Both
 * directions use one centre-based offset formula and its inverse, so the two must change together.
 * The frame code does not look up missing references, so they have to be filled beforehand.
 */
#include "ui/widgets/scroll_rect_adjust.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/graphic.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"

namespace ct {

CT_COMPONENT(ScrollRectAdjust);
CT_COMPONENT(ScrollbarAdjust);

// ---- ScrollRectAdjust -------------------------------------------------------------------------------

void ScrollRectAdjust::InvokeRequestMoreContensEvent() {
    // The flag is raised before the listeners run, so they already read it as true, and one that
    // clears it to ask again is not overwritten afterwards.
    hasSendEvent = true;
    requestMoreContensEvent.Invoke();
}

// A scroll view that is already assigned is kept. The two rects are left alone once both are set;
// if either is missing, both are taken anew from the view.
void ScrollRectAdjust::GetItems() {
    if (!scrollRect) scrollRect = GetComponent<ScrollRect>();
    ScrollRect* view = scrollRect.get();
    if (!view || (scrollRectRectTransform && contentRectTransform)) return;
    scrollRectRectTransform = Ref<RectTransform>(dynamic_cast<RectTransform*>(&view->transform()));
    contentRectTransform = view->content;
}

// The right end is passed when x falls below the range minimum, the bottom end when y rises above
// the maximum; the opposite ends are not tested. With a 400-unit view, 1000-unit content and
// centred anchors and pivot the range is -300 to 300, so at the default offset of 10 an x of -311
// counts and -310 does not.
bool ScrollRectAdjust::CheckOutRange() {
    ScrollRect* view = scrollRect.get();
    RectTransform* viewRect = scrollRectRectTransform.get();
    RectTransform* content = contentRectTransform.get();
    // A missing part reads as "in range", which makes OnFrame clear the pull timer; the measured
    // fields keep their last values.
    if (!view || !viewRect || !content) return false;
    scrollRectSize = viewRect->rect().size();
    contentSize = content->rect().size();
    contentSizeOffset = contentSize - scrollRectSize;
    currentContentPosition = content->anchoredPosition();
    bool out = false;
    // Receives the travel length, which is not needed here. Unlike contentSizeOffset it is never
    // negative.
    float free = 0;
    if (view->horizontal) {
        GetPositionRange(contentHorizontalPositionRange, free, anchorPositionOffset.x, pivotPositionOffset.x,
                         scrollRectSize.x, contentSize.x, content->anchorMin().x, content->anchorMax().x,
                         content->pivot().x);
        // Dragged beyond its right end.
        out |= contentHorizontalPositionRange.x - currentContentPosition.x > minOutRangeOffset;
    }
    if (view->vertical) {
        GetPositionRange(contentVerticalPositionRange, free, anchorPositionOffset.y, pivotPositionOffset.y,
                         scrollRectSize.y, contentSize.y, content->anchorMin().y, content->anchorMax().y,
                         content->pivot().y);
        // Dragged beyond its bottom end.
        out |= currentContentPosition.y - contentVerticalPositionRange.y > minOutRangeOffset;
    }
    return out;
}

// Counts down from the last ResetAutoHideTimeLeft. With the default interval of 5 and fade of 1,
// the group stays opaque until 1 second is left, then alpha equals the time left over the fade
// time: 0.5 with half a second to go.
void ScrollRectAdjust::CheckAutoHideScrollBar() {
    CanvasGroup* group = autoHideScrollbarCanvasGroup.get();
    // At zero the countdown is idle and alpha is no longer written. The step that crosses zero has
    // already set alpha to 0, so the bar stays hidden until the next restart.
    if (!group || autoHideScrollIntervalTimeLeft <= 0) return;
    autoHideScrollIntervalTimeLeft -= Time::UnscaledDelta();
    if (autoHideScrollIntervalTimeLeft > autoHideFadeTime)
        group->alpha = 1;
    else if (autoHideFadeTime <= 0)
        group->alpha = 0;
    else
        group->alpha = std::max(0.f, autoHideScrollIntervalTimeLeft / autoHideFadeTime);
}

void ScrollRectAdjust::OnFrame() {
    CheckAutoHideScrollBar();
    if (!scrollRect) return;
    // Read here as well because CheckOutRange returns before its own reading when the view's rect
    // is missing.
    if (RectTransform* content = contentRectTransform.get())
        currentContentPosition = content->anchoredPosition();
    inOutRangeState = CheckOutRange();
    if (inOutRangeState) {
        // Unscaled time keeps the pull timer independent of the game's time scale.
        currentOutRangeRangeTime += Time::UnscaledDelta();
        if (!hasSendEvent && currentOutRangeRangeTime > minOutRangeDuration) InvokeRequestMoreContensEvent();
    } else {
        // Coming back into range ends the pull: the next one may ask again, and its time starts
        // from zero, so several short pulls do not add up to one long one.
        hasSendEvent = false;
        currentOutRangeRangeTime = 0;
    }
}

// Works along one axis, from the position where content and view share a centre: half the free
// travel to either side, then two shifts, because an anchored position is measured from the
// anchors to the pivot and not between centres. The anchors are taken as fractions of the view's
// size, so the content's parent must be as large as the view.
void ScrollRectAdjust::GetPositionRange(vec2& range, float& freeMoveSizeOffset, float& anchorShift,
                                        float& pivotShift, float scrollRectSizeValue, float contentSizeValue,
                                        float contentAnchorMin, float contentAnchorMax, float contentPivot) {
    // Content shorter than the view has no travel, so both ends of the range fall on the same
    // position.
    freeMoveSizeOffset = std::max(contentSizeValue - scrollRectSizeValue, 0.f);
    // This equals 0.5 minus the point between the two anchors at the pivot's fraction, times the
    // view size. With both anchors at 1 and a view of 400 it is -200.
    anchorShift =
        ((0.5f - contentAnchorMax) * contentPivot + (0.5f - contentAnchorMin) * (1 - contentPivot)) *
        scrollRectSizeValue;
    pivotShift = (contentPivot - 0.5f) * contentSizeValue;
    // Example for content hung from the top: view 400, content 1000, anchors and pivot at 1.
    // Travel is 600, the anchor shift -200 and the pivot shift 500, so the range runs from 0 (top
    // shown) to 600 (bottom shown).
    range = {-freeMoveSizeOffset / 2 + anchorShift + pivotShift,
             freeMoveSizeOffset / 2 + anchorShift + pivotShift};
}

void ScrollRectAdjust::GetPositionRange(vec2& range, const RectTransform& scrollRect,
                                        const RectTransform& scrollContent, Axis axis) {
    float free = 0, anchorShift = 0, pivotShift = 0;
    GetPositionRange(range, free, anchorShift, pivotShift, GetVectorAxisValue(axis, scrollRect.rect().size()),
                     GetVectorAxisValue(axis, scrollContent.rect().size()),
                     GetVectorAxisValue(axis, scrollContent.anchorMin()),
                     GetVectorAxisValue(axis, scrollContent.anchorMax()),
                     GetVectorAxisValue(axis, scrollContent.pivot()));
}

// Tests one end per call: the low end when checkMinRange is true, otherwise the high end. The
// range and shifts are handed back in either case, and a position exactly maxOffset past the end
// does not count yet.
bool ScrollRectAdjust::CheckAnchorPositionRange(vec2& range, float& freeMoveSizeOffset, float& anchorShift,
                                                float& pivotShift, float currentPosition, float maxOffset,
                                                bool checkMinRange, float scrollRectSizeValue,
                                                float contentSizeValue, float contentAnchorMin,
                                                float contentAnchorMax, float contentPivot) {
    GetPositionRange(range, freeMoveSizeOffset, anchorShift, pivotShift, scrollRectSizeValue,
                     contentSizeValue, contentAnchorMin, contentAnchorMax, contentPivot);
    return checkMinRange ? range.x - currentPosition > maxOffset : currentPosition - range.y > maxOffset;
}

// Expects a view that scrolls along exactly one axis. Otherwise it logs an error and still returns
// a usable axis: horizontal when both are on, vertical when neither is.
ScrollRectAdjust::Axis ScrollRectAdjust::GetScrollRectDirectionAxis(const ScrollRect& scrollRect) {
    if (scrollRect.vertical && !scrollRect.horizontal) return Axis::Vertical;
    if (scrollRect.horizontal && !scrollRect.vertical) return Axis::Horizontal;
    Log::Error("{}-> Unknow scroll Direction {}", scrollRect.gameObject().name(),
               ToText(static_cast<float>(Time::RealSinceStartup())));
    return scrollRect.horizontal ? Axis::Horizontal : Axis::Vertical;
}

// Reads the element's minimum size, not a preferred or current one; without a preset the size is
// 0.
float ScrollRectAdjust::GetElementSizeValue(Axis axis, const LayoutElement* layoutElementPreset) {
    if (!layoutElementPreset) return 0;
    return axis == Axis::Horizontal ? layoutElementPreset->minWidthValue
                                    : layoutElementPreset->minHeightValue;
}

float ScrollRectAdjust::GetPaddingValue(const LayoutGroup& layoutGroup, Axis axis) {
    return static_cast<float>(axis == Axis::Horizontal ? layoutGroup.padding.horizontal()
                                                       : layoutGroup.padding.vertical());
}

// There is one gap fewer than there are elements: 3 elements of 100 with spacing 10 and padding 20
// need 300 + 20 + 20 = 340.
float ScrollRectAdjust::GetMinLayoutSize(int elementCount, float elementSize, float elementSpace,
                                         float layoutPadding) {
    return elementCount * elementSize + (elementCount - 1) * elementSpace + layoutPadding;
}

// The inverse of the one-line size above. One spacing is added to the room because the last
// element has no gap after it: for 340 units, (340 - 20 + 10) / 110 gives 3, while 339 units give
// 2.
int ScrollRectAdjust::GetMaxElementCount(float layoutSize, float elementSize, float elementSpace,
                                         float layoutPadding) {
    float step = elementSize + elementSpace;
    if (step <= 0) return 0;  // elements of no size: no count is meaningful
    // Held in range before it becomes a whole number: elements of almost no size fit "any" count.
    return static_cast<int>(
        std::clamp(std::floor((layoutSize - layoutPadding + elementSpace) / step), -1e6f, 1e6f));
}

// Lays the cells out in lines across the axis, then sums the lines along it. A grid 500 wide with
// cells of 100, spacing 10 and padding 20 fits 4 per line, so 10 elements take 3 lines and the
// height holds 3 cells and 2 gaps.
float ScrollRectAdjust::GetMinLayoutSize(int elementCount, vec2 cellSize, GridLayoutGroup& grid, Axis axis,
                                         float additionLayoutSize) {
    // This is a lasting change to the grid, not just an input to the sum: its cells are then laid
    // out at the size measured here.
    grid.cellSize = cellSize;
    auto& gridRect = dynamic_cast<RectTransform&>(grid.transform());
    // Cells per line are counted across the axis.
    int perLine = axis == Axis::Vertical
                      ? GetMaxElementCount(gridRect.rect().width, cellSize.x, grid.spacing.x,
                                           static_cast<float>(grid.padding.horizontal()))
                      : GetMaxElementCount(gridRect.rect().height, cellSize.y, grid.spacing.y,
                                           static_cast<float>(grid.padding.vertical()));
    // Where no cell fits, each still takes a line of its own.
    perLine = std::max(perLine, 1);
    // Whole-number division rounded up, so a partly filled last line counts in full. It relies on
    // perLine being at least 1.
    int lines = (elementCount + perLine - 1) / perLine;
    return GetPaddingValue(grid, axis) + additionLayoutSize + GetVectorAxisValue(axis, cellSize) * lines +
           GetVectorAxisValue(axis, grid.spacing) * (lines - 1);
}

float ScrollRectAdjust::CaculateLayoutSize(int elementCount, LayoutGroup* layoutGroup,
                                           const LayoutElement* layoutElementPreset,
                                           const ScrollRect& scrollRect, float additionLayoutSize) {
    // Without a single scroll axis there is nothing to measure along. The call below is made just
    // for its error log; the content keeps its size.
    if (scrollRect.horizontal == scrollRect.vertical) {
        GetScrollRectDirectionAxis(scrollRect);
        return 0;
    }
    // The view's own rect is passed as the lower limit, so short content is still stretched to
    // fill the shown area.
    return CaculateLayoutSize(elementCount, layoutGroup, layoutElementPreset,
                              GetScrollRectDirectionAxis(scrollRect), scrollRect.content.get(),
                              additionLayoutSize,
                              dynamic_cast<const RectTransform*>(&scrollRect.transform()));
}

// On a missing group, or a missing preset for a group that is not a grid, it logs, returns 0 and
// does not resize the content. The caller picks the axis; outside a grid it must be the one the
// group lines its elements along, as the group's direction is not checked.
float ScrollRectAdjust::CaculateLayoutSize(int elementCount, LayoutGroup* layoutGroup,
                                           const LayoutElement* layoutElementPreset, Axis axis,
                                           RectTransform* contentRect, float additionLayoutSize,
                                           const RectTransform* limitShowAreaRect) {
    if (!layoutGroup) {
        Log::Error("target layoutGroup is null.  {}", ToText(static_cast<float>(Time::RealSinceStartup())));
        return 0;
    }
    float size = 0;
    // A grid can do without a preset because it has a cell size of its own; the other groups have
    // no such fallback.
    if (auto* grid = dynamic_cast<GridLayoutGroup*>(layoutGroup)) {
        vec2 cell = layoutElementPreset
                        ? vec2(layoutElementPreset->minWidthValue, layoutElementPreset->minHeightValue)
                        : grid->cellSize;
        size = GetMinLayoutSize(elementCount, cell, *grid, axis, additionLayoutSize);
    } else {
        if (!layoutElementPreset) {
            Log::Error("target layoutElementPreset is null.  {}",
                       ToText(static_cast<float>(Time::RealSinceStartup())));
            return 0;
        }
        // A group that is neither horizontal nor vertical has no spacing to read, so its elements
        // are counted as touching.
        auto* line = dynamic_cast<HorizontalOrVerticalLayoutGroup*>(layoutGroup);
        float spacing = line ? line->spacing : 0;
        size = GetPaddingValue(*layoutGroup, axis) + additionLayoutSize +
               GetElementSizeValue(axis, layoutElementPreset) * elementCount + spacing * (elementCount - 1);
    }
    // The limit is applied before the content is resized, so the rect and the returned size agree.
    if (limitShowAreaRect) size = std::max(size, GetVectorAxisValue(axis, limitShowAreaRect->rect().size()));
    if (contentRect)
        contentRect->SetSizeWithCurrentAnchors(
            axis == Axis::Horizontal ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    return size;
}

// Counts lines from 1 and rounds up, so a partly filled last line is a line too. Counts below 1
// return early, which keeps both divisions from dividing by zero.
float ScrollRectAdjust::CacualteNormalizedPosition(int elementIndex, int totalElementCount,
                                                   int singleLineElementCount) {
    if (singleLineElementCount < 1 || totalElementCount < 1) return 0;
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
    int lines = ceilDiv(totalElementCount, singleLineElementCount);
    int line = ceilDiv(elementIndex + 1, singleLineElementCount);
    int half = lines / 2;
    float position = line < half ? static_cast<float>(line - 1) / lines : static_cast<float>(line) / lines;
    return std::clamp(position, 0.f, 1.f);
}

// The names are plain strings, so renaming a member does not rename its entry. The size and range
// helpers with several overloads are not listed; their bare address would be ambiguous.
void ScrollRectAdjust::Describe(Type<ScrollRectAdjust>& type) {
    type.Field("scrollRect", &ScrollRectAdjust::scrollRect)
        .Field("scrollRectRectTransform", &ScrollRectAdjust::scrollRectRectTransform)
        .Field("contentRectTransform", &ScrollRectAdjust::contentRectTransform)
        .Field("requestMoreContensEvent", &ScrollRectAdjust::requestMoreContensEvent)
        .Field("hasSendEvent", &ScrollRectAdjust::hasSendEvent)
        .Field("inOutRangeState", &ScrollRectAdjust::inOutRangeState)
        .Field("minOutRangeDuration", &ScrollRectAdjust::minOutRangeDuration)
        .Field("currentOutRangeRangeTime", &ScrollRectAdjust::currentOutRangeRangeTime)
        .Field("minOutRangeOffset", &ScrollRectAdjust::minOutRangeOffset)
        .Field("scrollRectSize", &ScrollRectAdjust::scrollRectSize)
        .Field("contentSize", &ScrollRectAdjust::contentSize)
        .Field("contentSizeOffset", &ScrollRectAdjust::contentSizeOffset)
        .Field("contentHorizontalPositionRange", &ScrollRectAdjust::contentHorizontalPositionRange)
        .Field("contentVerticalPositionRange", &ScrollRectAdjust::contentVerticalPositionRange)
        .Field("currentContentPosition", &ScrollRectAdjust::currentContentPosition)
        .Field("anchorPositionOffset", &ScrollRectAdjust::anchorPositionOffset)
        .Field("pivotPositionOffset", &ScrollRectAdjust::pivotPositionOffset)
        .Field("autoHideFadeTime", &ScrollRectAdjust::autoHideFadeTime)
        .Field("autoHideScrollInterval", &ScrollRectAdjust::autoHideScrollInterval)
        .Field("autoHideScrollIntervalTimeLeft", &ScrollRectAdjust::autoHideScrollIntervalTimeLeft)
        .Field("autoHideScrollbarCanvasGroup", &ScrollRectAdjust::autoHideScrollbarCanvasGroup)
        .Method("InvokeRequestMoreContensEvent", &ScrollRectAdjust::InvokeRequestMoreContensEvent)
        .Method("ResetAutoHideTimeLeft", &ScrollRectAdjust::ResetAutoHideTimeLeft)
        .Method("GetItems", &ScrollRectAdjust::GetItems)
        .Method("CheckOutRange", &ScrollRectAdjust::CheckOutRange)
        .Method("CheckAutoHideScrollBar", &ScrollRectAdjust::CheckAutoHideScrollBar)
        .Method("GetMaxElementCount", &ScrollRectAdjust::GetMaxElementCount)
        .Method("CacualteNormalizedPosition", &ScrollRectAdjust::CacualteNormalizedPosition);
}

// ---- ScrollbarAdjust --------------------------------------------------------------------------------

namespace {
// Gives null when the object has no Image, so callers test the result before touching it.
Image* ImageOf(const RectTransform& rt) { return rt.gameObject().GetComponent<Image>(); }

/// A copy of the handle under the handle's parent, centred there, its image on.
RectTransform* CopyHandle(RectTransform& handle, const char* name) {
    GameObject& copy = Instantiate(handle.gameObject(), handle.parent());
    if (name) copy.SetName(name);
    auto* rt = dynamic_cast<RectTransform*>(&copy.transform());
    // CloneHandle switches the original's image off before any copy is made, and the copy would
    // otherwise start out hidden as well.
    if (Image* image = ImageOf(*rt)) image->SetEnabled(true);
    return rt;
}

// With both anchors on one point the size delta is the actual size, and the anchored position
// becomes an offset from the parent's centre. The offset formulas below depend on this. Rotation
// and scale are reset since the copy brings the handle's along.
void Centre(RectTransform& rt, vec2 size) {
    rt.SetAnchorMin(vec2(0.5f));
    rt.SetAnchorMax(vec2(0.5f));
    rt.SetPivot(vec2(0.5f));
    rt.SetLocalRotation(quat(1, 0, 0, 0));
    rt.SetLocalScale(vec3(1));
    rt.SetSizeDelta(size);
}
}  // namespace

bool ScrollbarAdjust::vertical() const {
    Scrollbar* bar = scrollbar.get();
    return bar &&
           (bar->direction == SlideDirection::BottomToTop || bar->direction == SlideDirection::TopToBottom);
}

void ScrollbarAdjust::OnReset() {
    scrollbar = GetComponent<Scrollbar>();
    if (Scrollbar* bar = scrollbar.get()) {
        handle = bar->handleRect;
        scrollBarRect = Ref<RectTransform>(dynamic_cast<RectTransform*>(&bar->transform()));
    }
}

// Hides just the image of the original handle; its object stays active. The touch area and the
// visible copy then take over. Calling it again makes no second pair, because each step creates
// its copy only while its reference is empty.
void ScrollbarAdjust::CloneHandle() {
    RectTransform* own = handle.get();
    if (!own) return;
    if (Image* image = ImageOf(*own)) image->SetEnabled(false);
    SetExpandArea();
    SetAnchor();
}

void ScrollbarAdjust::SetExpandArea() {
    RectTransform* own = handle.get();
    RectTransform* bar = scrollBarRect.get();
    if (!expandArea && own) {
        RectTransform* area = CopyHandle(*own, "ExpandScrollArea");
        // Transparent rather than disabled: the image has to stay on to be hit by the pointer.
        if (Image* image = ImageOf(*area)) image->color = Color(1, 1, 1, 0);
        expandArea = Ref<RectTransform>(area);
    }
    RectTransform* area = expandArea.get();
    if (!area || !bar) return;
    vec2 size = bar->rect().size();
    // Only the thickness grows. A vertical bar of 20 by 400 with a factor of 3 gets a touch area
    // of 60 by 400.
    if (vertical())
        size.x *= expandScrollBarAreaValue;
    else
        size.y *= expandScrollBarAreaValue;
    Centre(*area, size);
    area->SetAnchoredPosition(vec2(0));
}

// Creates the visible copy on the first call and fits its size on every call. Its position is left
// alone, so this can run in the middle of a drag.
void ScrollbarAdjust::SetAnchor() {
    RectTransform* own = handle.get();
    if (!targetCloneHandle && own) {
        RectTransform* copy = CopyHandle(*own, nullptr);
        targetCloneHandle = Ref<RectTransform>(copy);
        // The scrollbar's state feedback must act on the visible copy, as the original's image is
        // off.
        if (Scrollbar* bar = scrollbar.get()) bar->targetGraphic = Ref<Graphic>(ImageOf(*copy));
    }
    RectTransform* copy = targetCloneHandle.get();
    RectTransform* bar = scrollBarRect.get();
    Scrollbar* sb = scrollbar.get();
    if (!copy || !bar || !sb) return;
    vec2 size = bar->rect().size();
    // The handle's length is the scrollbar's size fraction of the bar: 0.25 of 400 units gives
    // 100.
    if (vertical())
        size.y *= sb->size;
    else
        size.x *= sb->size;
    Centre(*copy, size);
}

// Runs before either direction of the update and also refits the copy, so a changed bar or handle
// size shows on the next frame. Nothing in this class switches the component back on after a part
// was missing.
bool ScrollbarAdjust::Ready() {
    if (!targetCloneHandle || !scrollbar || !scrollBarRect) {
        SetEnabled(false);
        return false;
    }
    SetAnchor();
    return true;
}

float ScrollbarAdjust::OffsetPercent() const {
    const Scrollbar& bar = *scrollbar;
    return (bar.value() - 0.5f) * (1 - bar.size);
}

// Undoes OffsetPercent: 80 units on a bar of 400 with handle size 0.2 give 80 / 400 / 0.8 + 0.5 =
// 0.75. The result is not clamped here; it stays within 0 to 1 because ClampHandle limits the
// offset.
float ScrollbarAdjust::OffsetValue(float offset, float length) const {
    float free = 1 - scrollbar->size;
    // A handle as long as the bar (or a bar of no length) has nowhere to go: the value stays.
    if (free <= 0 || length <= 0) return scrollbar->value();
    return offset / length / free + 0.5f;
}

// Half the free part, as a fraction of the bar's length: the offset at which the value reaches 0
// or 1.
float ScrollbarAdjust::MaxOffsetValue() const { return (1 - scrollbar->size) * 0.5f; }

// Turns the value into a handle position. The offset grows with the value, while anchored y grows
// upward and x to the right, so the two directions that run the other way negate it. The
// coordinate across the bar is kept.
void ScrollbarAdjust::AdjustRect() {
    if (!Ready()) return;
    RectTransform& copy = *targetCloneHandle;
    vec2 barSize = scrollBarRect->rect().size();
    float p = OffsetPercent();
    targetAnchorPosition = copy.anchoredPosition();
    switch (scrollbar->direction) {
        case SlideDirection::BottomToTop:
            targetAnchorPosition.y = p * barSize.y;
            break;
        case SlideDirection::TopToBottom:
            targetAnchorPosition.y = -p * barSize.y;
            break;
        case SlideDirection::LeftToRight:
            targetAnchorPosition.x = p * barSize.x;
            break;
        case SlideDirection::RightToLeft:
            targetAnchorPosition.x = -p * barSize.x;
            break;
    }
    copy.SetAnchoredPosition(targetAnchorPosition);
}

// The reverse of AdjustRect, with the same sign per direction; a sign changed in one but not the
// other would make the handle jump to the mirrored place on release.
void ScrollbarAdjust::AdjustScrollValue() {
    if (!Ready()) return;
    vec2 at = targetCloneHandle->anchoredPosition();
    vec2 barSize = scrollBarRect->rect().size();
    float offset = 0, length = 0;
    switch (scrollbar->direction) {
        case SlideDirection::BottomToTop:
            offset = at.y, length = barSize.y;
            break;
        case SlideDirection::TopToBottom:
            offset = -at.y, length = barSize.y;
            break;
        case SlideDirection::LeftToRight:
            offset = at.x, length = barSize.x;
            break;
        case SlideDirection::RightToLeft:
            offset = -at.x, length = barSize.x;
            break;
    }
    scrollbar->SetValue(OffsetValue(offset, length));
}

// Keeps the whole handle on the bar and pins it to the centre line, so a pointer drifting sideways
// does not pull it off. For a 400-unit bar and handle size 0.2 the limits are -160 and 160. The
// size must not exceed 1, since std::clamp needs its low bound at or below its high one.
void ScrollbarAdjust::ClampHandle() {
    RectTransform* copy = targetCloneHandle.get();
    if (!copy || !scrollbar || !scrollBarRect) return;
    float m = MaxOffsetValue();
    vec2 barSize = scrollBarRect->rect().size();
    vec2 at = copy->anchoredPosition();
    if (vertical())
        at = {0, std::clamp(at.y, -m * barSize.y, m * barSize.y)};
    else
        at = {std::clamp(at.x, -m * barSize.x, m * barSize.x), 0};
    copy->SetAnchoredPosition(at);
}

void ScrollbarAdjust::PlaceAtPointer(vec2 screen) {
    if (RectTransform* copy = targetCloneHandle.get()) {
        // Under a canvas world units are screen pixels; the depth stays.
        copy->SetPosition(vec3(screen, copy->position().z));
        // Must come after the move: the clamp reads the anchored position that results from the
        // new world position.
        ClampHandle();
    }
}

// A press counts as a drag from the start: the handle's centre jumps to the pointer and the next
// frame sets the value from it, without waiting for movement.
void ScrollbarAdjust::OnPointerDown(PointerEventData& d) {
    drag = true;
    PlaceAtPointer(d.position);
}

void ScrollbarAdjust::OnDrag(PointerEventData& d) { PlaceAtPointer(d.position); }

void ScrollbarAdjust::OnEndDrag(PointerEventData& d) { PlaceAtPointer(d.position); }

void ScrollbarAdjust::OnPointerUp(PointerEventData& d) {
    if (RectTransform* copy = targetCloneHandle.get())
        copy->SetPosition(vec3(d.position, copy->position().z));
    drag = false;
    ClampHandle();
}

// Just one direction runs per frame. Placing the handle from the value during a drag would pull it
// away from the pointer before its position had been read.
void ScrollbarAdjust::OnFrame() {
    if (drag)
        AdjustScrollValue();
    else
        AdjustRect();
}

// Copies already assigned to targetCloneHandle or expandArea are used as they are; new ones are
// made just for empty references.
void ScrollbarAdjust::Describe(Type<ScrollbarAdjust>& type) {
    type.Field("scrollbar", &ScrollbarAdjust::scrollbar)
        .Field("scrollBarRect", &ScrollbarAdjust::scrollBarRect)
        .Field("handle", &ScrollbarAdjust::handle)
        .Field("targetCloneHandle", &ScrollbarAdjust::targetCloneHandle)
        .Field("targetAnchorPosition", &ScrollbarAdjust::targetAnchorPosition)
        .Field("expandArea", &ScrollbarAdjust::expandArea)
        .Field("expandScrollBarAreaValue", &ScrollbarAdjust::expandScrollBarAreaValue)
        .Field("drag", &ScrollbarAdjust::drag)
        .Method("CloneHandle", &ScrollbarAdjust::CloneHandle)
        .Method("SetExpandArea", &ScrollbarAdjust::SetExpandArea)
        .Method("SetAnchor", &ScrollbarAdjust::SetAnchor)
        .Method("AdjustRect", &ScrollbarAdjust::AdjustRect)
        .Method("AdjustScrollValue", &ScrollbarAdjust::AdjustScrollValue)
        .Method("ClampHandle", &ScrollbarAdjust::ClampHandle)
        .Method("UpDateScrollRect", &ScrollbarAdjust::UpDateScrollRect);
}

}  // namespace ct
