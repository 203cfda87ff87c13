#pragma once
// A view that the player drags its content through: horizontal and/or vertical, with elastic or
// clamped ends, inertia and deceleration, mouse-wheel scrolling, scrollbars, and the normalised
// position (0…1 per axis; 0 is the left and the bottom).
#include "platform/canvas/events/event_system.h"
#include "platform/canvas/widgets/slider.h"

namespace ct {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  ///< none: this object's rect
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  ///< seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< the share of the speed kept after one second
    float scrollSensitivity = 1;      ///< units per wheel step
    Ref<Scrollbar> horizontalScrollbar, verticalScrollbar;
    Event<vec2> onValueChanged;

    vec2 velocity{0};  ///< units per second

    vec2 normalizedPosition();
    void SetNormalizedPosition(vec2 v);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }
    void StopMovement() { velocity = vec2(0); }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& d) override;
    void OnBeginDrag(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnEndDrag(PointerEventData& d) override;
    void OnScroll(PointerEventData& d) override;

    static void Describe(Type<ScrollRect>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;
    RectTransform* viewRect() const;
    void UpdateBounds();
    vec2 CalculateOffset(vec2 delta) const;
    void SetContentAnchoredPosition(vec2 p);
    void SetNormalizedAxis(float v, int axis);
    void UpdateScrollbars();
    static float RubberDelta(float overStretching, float viewSize);

    Rect viewBounds_, contentBounds_;
    vec2 pointerStart_{0}, contentStart_{0}, prevPosition_{0};
    Rect prevView_, prevContent_;
    bool dragging_ = false, scrolling_ = false, hasPrev_ = false;
    int hListener_ = 0, vListener_ = 0;
    bool updatingBars_ = false;
};

template <>
struct EnumText<ScrollRect::MovementType> {
    static constexpr const char* names[] = {"Unrestricted", "Elastic", "Clamped"};
};

}  // namespace ct
