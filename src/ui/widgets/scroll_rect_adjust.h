#pragma once
// Add-ons beside a scroll view and a scrollbar. ScrollRectAdjust asks for more content when the player
// holds the content pulled past its far end, fades a scrollbar out after a while, and offers the
// layout arithmetic of scroll contents. ScrollbarAdjust shows a centre-anchored copy of the handle that
// follows the value and sets it while dragged, over a thicker invisible touch area.
#include "platform/canvas/canvas.h"
#include "platform/canvas/layout/layout.h"
#include "platform/canvas/widgets/scroll_rect.h"
#include "platform/scene/event.h"

namespace ct {

class ScrollRectAdjust : public Component {
public:
    /// 0 horizontal, 1 vertical.
    enum class Axis { Horizontal, Vertical };

    Ref<ScrollRect> scrollRect;
    Ref<RectTransform> scrollRectRectTransform;  ///< the view (its size is the shown area)
    Ref<RectTransform> contentRectTransform;
    Event<> requestMoreContensEvent;
    bool hasSendEvent = false;  ///< raised for the pull under way
    bool inOutRangeState = false;
    float minOutRangeDuration = 0.5f;  ///< seconds a pull must last
    float currentOutRangeRangeTime = 0;
    float minOutRangeOffset = 10;  ///< units past the far end
    vec2 scrollRectSize{0}, contentSize{0}, contentSizeOffset{0};
    vec2 contentHorizontalPositionRange{0}, contentVerticalPositionRange{0};  ///< (min, max)
    vec2 currentContentPosition{0};
    vec2 anchorPositionOffset{0}, pivotPositionOffset{0};
    float autoHideFadeTime = 1;        ///< seconds of the fade-out
    float autoHideScrollInterval = 5;  ///< seconds from a restart to full invisibility
    float autoHideScrollIntervalTimeLeft = 0;
    Ref<CanvasGroup> autoHideScrollbarCanvasGroup;

    void InvokeRequestMoreContensEvent();
    void ResetAutoHideTimeLeft() { autoHideScrollIntervalTimeLeft = autoHideScrollInterval; }
    /// Fills the references from the scroll view on this object.
    void GetItems();
    /// Whether the content is pulled past its far end on an axis the view scrolls.
    bool CheckOutRange();
    void CheckAutoHideScrollBar();

    // ---- Layout arithmetic; sizes in units, one axis at a time ----
    /// The interval of anchored positions the content moves through, and the shifts its anchors and
    /// pivot cause.
    static void GetPositionRange(vec2& range, float& freeMoveSizeOffset, float& anchorPositionOffset,
                                 float& pivotPositionOffset, float scrollRectSizeValue,
                                 float contentSizeValue, float contentAnchorMin, float contentAnchorMax,
                                 float contentPivot);
    static void GetPositionRange(vec2& range, const RectTransform& scrollRect,
                                 const RectTransform& scrollContent, Axis axis);
    static bool CheckAnchorPositionRange(vec2& range, float& freeMoveSizeOffset, float& anchorPositionOffset,
                                         float& pivotPositionOffset, float currentPosition, float maxOffset,
                                         bool checkMinRange, float scrollRectSizeValue,
                                         float contentSizeValue, float contentAnchorMin,
                                         float contentAnchorMax, float contentPivot);
    static float GetVectorAxisValue(Axis axis, vec2 vectorValue) {
        return axis == Axis::Horizontal ? vectorValue.x : vectorValue.y;
    }
    static Axis GetScrollRectDirectionAxis(const ScrollRect& scrollRect);
    static float GetElementSizeValue(Axis axis, const LayoutElement* layoutElementPreset);
    static float GetPaddingValue(const LayoutGroup& layoutGroup, Axis axis);
    static float GetMinLayoutSize(int elementCount, float elementSize, float elementSpace,
                                  float layoutPadding);
    /// How many elements fit in one line (0 when none does).
    static int GetMaxElementCount(float layoutSize, float elementSize, float elementSpace,
                                  float layoutPadding);
    static float GetMinLayoutSize(int elementCount, vec2 cellSize, GridLayoutGroup& gridLayoutGroup,
                                  Axis axis, float additionLayoutSize);
    static float CaculateLayoutSize(int elementCount, LayoutGroup* layoutGroup,
                                    const LayoutElement* layoutElementPreset, const ScrollRect& scrollRect,
                                    float additionLayoutSize);
    /// The size along `axis` that the content needs (never less than the shown area), given to it.
    static float CaculateLayoutSize(int elementCount, LayoutGroup* layoutGroup,
                                    const LayoutElement* layoutElementPreset, Axis axis,
                                    RectTransform* contentRect, float additionLayoutSize,
                                    const RectTransform* limitShowAreaRect);
    /// The normalised scroll position (0…1) that brings element `elementIndex` into view.
    static float CacualteNormalizedPosition(int elementIndex, int totalElementCount,
                                            int singleLineElementCount);

    static void Describe(Type<ScrollRectAdjust>& type);

private:
    void OnReset() override { GetItems(); }
    void OnFrame() override;
};

class ScrollbarAdjust : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    Ref<Scrollbar> scrollbar;
    Ref<RectTransform> scrollBarRect;
    Ref<RectTransform> handle;             ///< the scrollbar's own handle (hidden)
    Ref<RectTransform> targetCloneHandle;  ///< the copy that is shown and dragged
    vec2 targetAnchorPosition{0};
    Ref<RectTransform> expandArea;       ///< the invisible touch area "ExpandScrollArea"
    float expandScrollBarAreaValue = 1;  ///< how much thicker the touch area is than the bar
    bool drag = false;

    void CloneHandle();
    void SetExpandArea();
    void SetAnchor();
    void AdjustRect();
    void AdjustScrollValue();
    void ClampHandle();
    /// Offset of the handle's centre from the bar's, as a fraction of the bar's length.
    float OffsetPercent() const;
    /// The value for a handle offset along a bar of `length` units.
    float OffsetValue(float offset, float length) const;
    float MaxOffsetValue() const;
    void UpDateScrollRect() {}

    void OnPointerDown(PointerEventData& d) override;
    void OnPointerUp(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnEndDrag(PointerEventData& d) override;

    static void Describe(Type<ScrollbarAdjust>& type);

private:
    void OnReset() override;
    void OnStart() override { CloneHandle(); }
    void OnFrame() override;
    bool vertical() const;
    /// Switches this add-on off when a part is missing; true when all are there.
    bool Ready();
    void PlaceAtPointer(vec2 screen);
};

template <>
struct EnumText<ScrollRectAdjust::Axis> {
    static constexpr const char* names[] = {"Horizontal", "Vertical"};
};

}  // namespace ct
