/*
 * Declares two selectable widgets that turn a pointer press or drag into a number, one between two
 * settable ends and one along a track. In both, the two value setters go through one private Set,
 * whose flag says whether the change is to be announced. The four directions come down to an axis
 * and a reversed flag, so code can work with two facts instead of four cases. The current value is
 * private, while the ends, direction, handle size and steps are plain fields: assigning one runs
 * no code of the widget.
 */
#pragma once
// A slider (a value between two ends, shown by a fill and a handle) and a scrollbar (a handle of a
// given size on a track, its value 0…1).
#include "platform/canvas/widgets/selectable.h"

namespace ct {

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumText<SlideDirection> {
    // The names follow the order of the enumerators, so a direction added to one list must take
    // the same place in the other.
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> fillRect, handleRect;
    SlideDirection direction = SlideDirection::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    /// 0…1 between the ends.
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnInitializePotentialDrag(PointerEventData& d) override { d.useDragThreshold = false; }

    static void Describe(Type<Slider>& type);

private:
    void OnEnable() override;
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& d);
    // 0 for the horizontal directions and 1 for the vertical ones, matching x and y of a vec2.
    // TopToBottom gives axis 1 with reversed() true, LeftToRight axis 0 with it false.
    int axis() const {
        return direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom;
    }
    float value_ = 0;
    vec2 offset_{0};  ///< where on the handle it was grabbed, in the handle's space
};

class Scrollbar : public Selectable,
                  public IDragHandler,
                  public IBeginDragHandler,
                  public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> handleRect;
    SlideDirection direction = SlideDirection::LeftToRight;
    float size = 0.2f;      ///< of the handle, 0…1 of the track
    int numberOfSteps = 0;  ///< 0 or 1: continuous
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    void SetSize(float s);

    void OnPointerDown(PointerEventData& d) override;
    void OnBeginDrag(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnInitializePotentialDrag(PointerEventData& d) override { d.useDragThreshold = false; }

    static void Describe(Type<Scrollbar>& type);

private:
    void OnEnable() override;
    void Set(float v, bool notify);
    void UpdateVisuals();
    int axis() const {
        return direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom;
    }
    float value_ = 0;
    vec2 offset_{0};
};

}  // namespace ct
