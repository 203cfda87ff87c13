#pragma once
// On-screen controls, placed on canvases and addressed by name: joysticks, touch pads and buttons.
// Each feeds the named controls (a joystick and a pad their axes in the joystick layer, a button its
// virtual button), so the game reads them like keys. A control can be hidden (it then neither shows
// nor takes touches) and can let a finger that slides onto it from outside take it ("swipe in").
#include <memory>
#include <string>

#include "platform/canvas/events/event_system.h"
#include "platform/canvas/rect_transform.h"
#include "platform/input/controls.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace ct {

class TouchControl : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
public:
    std::string controlName;
    bool acceptSwipeIn = false;
    Event<> onPress, onRelease;

    bool pressed() const { return finger_ != kNone; }
    bool visible() const { return visible_; }
    void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    /// A button's value (0 or 1), a joystick's or pad's axis (0 x, 1 y).
    virtual float Value(int axis) const = 0;

    void OnPointerDown(PointerEventData& d) override;
    void OnPointerUp(PointerEventData& d) override;
    void OnPointerEnter(PointerEventData& d) override;
    void OnPointerExit(PointerEventData& d) override;

    static void Describe(Type<TouchControl>& type);

protected:
    static constexpr int kNone = -1000000;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    virtual void Pressed(vec2 screen) = 0;
    virtual void Moved(vec2 /*screen*/) {}
    virtual void Released() = 0;
    void Release();
    RectTransform* rect() const { return dynamic_cast<RectTransform*>(&transform()); }
    int finger_ = kNone;

private:
    bool visible_ = true;
};

class TouchButton : public TouchControl {
public:
    std::string buttonName = "Jump";  ///< the virtual button it holds while pressed
    Event<> onClick;                  ///< released while still over it
    float Value(int) const override { return pressed() ? 1.f : 0.f; }
    static void Describe(Type<TouchButton>& type);

private:
    void OnEnable() override;
    void Bind();
    void Pressed(vec2) override;
    void Released() override;
    void OnPointerExit(PointerEventData& d) override;
    std::shared_ptr<VirtualButton> button_;
    bool over_ = false;
};

class TouchJoystick : public TouchControl {
public:
    std::string horizontalAxisName = "Horizontal", verticalAxisName = "Vertical";
    float radius = 0;  ///< units the knob travels; 0: half the rect's smaller side
    Ref<RectTransform> knob;
    bool dynamic = false;  ///< the stick centres where the finger comes down
    /// Feeds the vertical axis with its sign turned: for an axis on which pushing up reads negative.
    bool invertVertical = false;
    /// The knob's place (−1 to 1 each way) on every frame that a finger holds the stick.
    Event<vec2> onMove;
    vec2 value() const { return value_; }
    float Value(int axis) const override { return value_[axis == 1 ? 1 : 0]; }
    static void Describe(Type<TouchJoystick>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Pressed(vec2 screen) override;
    void Moved(vec2 screen) override;
    void Released() override;
    void OnLateFrame() override;
    void Feed();
    vec2 centre_{0};  ///< screen pixels
    vec2 value_{0};
    std::shared_ptr<JoystickAxis> x_, y_;
};

/// Turns a finger's motion into axes: pixels moved this frame times the sensitivity.
class TouchPad : public TouchControl {
public:
    std::string horizontalAxisName = "Mouse X", verticalAxisName = "Mouse Y";
    float sensitivity = 0.1f;
    float Value(int axis) const override { return value_[axis == 1 ? 1 : 0]; }
    /// The finger's motion over the last frame in screen pixels, before the sensitivity.
    vec2 motion() const { return motion_; }
    static void Describe(Type<TouchPad>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;
    void Pressed(vec2 screen) override;
    void Moved(vec2 screen) override;
    void Released() override;
    vec2 last_{0}, value_{0}, moved_{0}, motion_{0};
    std::shared_ptr<JoystickAxis> x_, y_;
};

/// A steering wheel. The finger turns it about its centre, the way a hand turns a wheel, up to
/// `maxAngle` degrees either way; its axis reads the turn from −1 (full left) to 1 (full right). Let go,
/// it runs back to the middle. A finger near the hub steers nothing: there the angle has no meaning.
class TouchWheel : public TouchControl {
public:
    std::string axisName = "Horizontal";
    float maxAngle = 135;      ///< degrees either way at full lock
    float returnSpeed = 540;   ///< degrees per second back to the middle once let go, real time
    float deadRadius = 0.2f;   ///< of the wheel's radius: a finger closer to the hub turns nothing
    Ref<RectTransform> wheel;  ///< the picture that turns; the touch area itself stays put
    /// Degrees, positive to the right (clockwise on screen).
    float angle() const { return angle_; }
    float Value(int) const override { return maxAngle > 0 ? angle_ / maxAngle : 0.f; }
    static void Describe(Type<TouchWheel>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void Pressed(vec2 screen) override;
    void Moved(vec2 screen) override;
    void Released() override {}
    /// Degrees of the finger about the centre, counter-clockwise from the right; false near the hub.
    bool FingerAngle(vec2 screen, float& degrees) const;
    void Feed();
    float angle_ = 0;
    float grip_ = 0;  ///< the finger's angle when last seen
    bool gripped_ = false;
    std::shared_ptr<JoystickAxis> axis_;
};

/// The on-screen controls by name; a service, and its static facade.
struct TouchInput {
    std::vector<Ref<TouchControl>> controls;
    static TouchControl* Find(std::string_view name);
    static bool GetButton(std::string_view name);
    static float GetButtonValue(std::string_view name);
    static float GetAxis(std::string_view name, int axis);
    static void SetVisible(std::string_view name, bool visible);
    static bool IsVisible(std::string_view name);
};

}  // namespace ct
