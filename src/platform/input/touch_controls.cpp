/*
 * Turns fingers on canvas controls into values on the named buttons and axes that game code reads
 * through Controls. The base class owns at most one pointer at a time: a press or a swipe-in
 * claims it, OnFrame follows it through the event system, and Release gives it up. Derived
 * controls supply the meaning through Pressed, Moved and Released. Those that override OnEnable,
 * OnDisable or OnFrame call the base version first, since it keeps the registry and the finger up
 * to date. TouchInput searches that registry by control name, so a control can be found only while
 * it is enabled.
 */
#include "platform/input/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/canvas.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"

namespace ct {

namespace {
TouchInput& Registry() { return Application::Current().Get<TouchInput>(); }
Controls& C() { return Application::Current().Get<Controls>(); }
}  // namespace

// ---- TouchControl ---------------------------------------------------------------------------------

void TouchControl::OnEnable() {
    auto& r = Registry().controls;
    // Enabling twice must not list the control twice.
    if (std::find(r.begin(), r.end(), Ref<TouchControl>(this)) == r.end()) r.push_back(this);
    // Fetched only for its side effect: making the input state adds it to the input phase, without
    // which Controls would get no device updates.
    Application::Current().Get<InputState>();
}

void TouchControl::OnDisable() {
    // A control disabled while held ends its press here. Derived classes unregister their axes
    // after this call, so a joystick is back at zero before its axes leave.
    Release();
    std::erase(Registry().controls, Ref<TouchControl>(this));
}

void TouchControl::SetVisible(bool v) {
    visible_ = v;
    // Hidden: drawn at no alpha, and touches pass through it.
    auto& g = gameObject().GetOrAddComponent<CanvasGroup>();
    g.alpha = v ? 1.f : 0.f;
    g.blocksRaycasts = v;
    // A hidden control gets no more touches, so a press in progress is ended now. It stays in the
    // registry and can be shown again by name.
    if (!v) Release();
}

void TouchControl::Release() {
    if (finger_ == kNone) return;
    // Cleared before the callbacks run, so they see the control as not pressed. A listener that
    // hides the control from onRelease comes back into Release and stops at the check above, so
    // the event fires once.
    finger_ = kNone;
    Released();
    onRelease.Invoke();
}

void TouchControl::OnPointerDown(PointerEventData& d) {
    // A second finger is ignored while the first holds the control, and only button 0 counts,
    // which keeps right and middle clicks out.
    if (!visible_ || pressed() || d.button != 0) return;
    finger_ = d.pointerId;
    Pressed(d.position);
    onPress.Invoke();
}

void TouchControl::OnPointerUp(PointerEventData& d) {
    if (d.pointerId == finger_) Release();
}

void TouchControl::OnPointerEnter(PointerEventData& d) {
    // The pointer must already be pressed, or a mouse merely hovering over the control would press
    // it.
    if (!acceptSwipeIn || !visible_ || pressed() || !d.pressed || d.button != 0) return;
    finger_ = d.pointerId;
    Pressed(d.position);
    onPress.Invoke();
}

// By default a finger that slides off keeps its hold, as a joystick needs; TouchButton overrides
// this.
void TouchControl::OnPointerExit(PointerEventData&) {}

void TouchControl::OnFrame() {
    if (finger_ == kNone) return;
    // The finger is followed wherever its events go (a swiped-in finger's go to where it began).
    auto& pointers = EventSystem::current().pointers();
    auto it = pointers.find(finger_);
    // Catches a lift that was not delivered to this control as an OnPointerUp, which would
    // otherwise leave it held.
    if (it == pointers.end() || !it->second.pressed) {
        Release();
        return;
    }
    Moved(it->second.position);
}

void TouchControl::Describe(Type<TouchControl>& type) {
    type.Field("controlName", &TouchControl::controlName)
        .Field("acceptSwipeIn", &TouchControl::acceptSwipeIn)
        .Field("onPress", &TouchControl::onPress)
        .Field("onRelease", &TouchControl::onRelease)
        .Property("visible", &TouchControl::visible, &TouchControl::SetVisible)
        .Method("Show", &TouchControl::Show)
        .Method("Hide", &TouchControl::Hide);
}

// ---- TouchButton ----------------------------------------------------------------------------------

void TouchButton::OnEnable() {
    TouchControl::OnEnable();
    Bind();
}

// Runs only on enable and at the start of a press. The name may therefore change during a hold,
// and Released still lets go of the same virtual button that Pressed pushed.
void TouchButton::Bind() {
    // By the name it has now: it may be set after the button was made.
    if (buttonName.empty() || (button_ && button_->name() == buttonName)) return;
    // A virtual button already registered under this name is shared, so several on-screen buttons
    // can drive one action.
    button_ = C().VirtualButtonReference(buttonName);
    if (!button_) {
        button_ = std::make_shared<VirtualButton>(buttonName);
        C().RegisterVirtualButton(button_);
    }
}

void TouchButton::Pressed(vec2) {
    over_ = true;
    Bind();
    if (button_) button_->Pressed();
}

void TouchButton::Released() {
    if (button_) button_->Released();
    // The click comes after the virtual button has been let go, and only if the finger never slid
    // off: over_ is set by a press alone, so sliding back does not restore it.
    if (over_) onClick.Invoke();
    over_ = false;
}

void TouchButton::OnPointerExit(PointerEventData& d) {
    if (d.pointerId != finger_) return;
    // A finger that slides off lets go without a click; with swipe-in the next button takes it.
    over_ = false;
    if (acceptSwipeIn) Release();
}

void TouchButton::Describe(Type<TouchButton>& type) {
    type.Field("buttonName", &TouchButton::buttonName).Field("onClick", &TouchButton::onClick);
}

// ---- TouchJoystick --------------------------------------------------------------------------------

void TouchJoystick::OnEnable() {
    TouchControl::OnEnable();
    // An axis whose name is empty at this point is not made, and the stick then feeds only the
    // other one. Naming it later takes effect at the next enable.
    x_ = horizontalAxisName.empty() ? nullptr : std::make_shared<JoystickAxis>(horizontalAxisName);
    y_ = verticalAxisName.empty() ? nullptr : std::make_shared<JoystickAxis>(verticalAxisName);
    if (x_) C().RegisterJoystickAxis(x_);
    if (y_) C().RegisterJoystickAxis(y_);
}

void TouchJoystick::OnDisable() {
    TouchControl::OnDisable();
    if (x_) C().UnregisterJoystickAxis(x_);
    if (y_) C().UnregisterJoystickAxis(y_);
}

void TouchJoystick::Pressed(vec2 screen) {
    RectTransform* rt = rect();
    // A dynamic stick centres on the finger, so the press itself reads zero. A fixed one centres
    // on its rect, so a press off the middle deflects it at once.
    centre_ = dynamic || !rt ? screen : vec2(rt->TransformPoint({rt->rect().center(), 0}));
    Moved(screen);
}

void TouchJoystick::Moved(vec2 screen) {
    RectTransform* rt = rect();
    if (!rt) return;
    Rect r = rt->rect();
    float units = radius > 0 ? radius : std::min(r.width, r.height) / 2;
    // The radius is in canvas units and the finger in screen pixels. A radius of 50 at scale 2 is
    // 100 pixels, so a finger 60 pixels right of the centre reads 0.6. A size of zero reads as no
    // deflection and avoids the division.
    float pixels = units * std::abs(rt->lossyScale().x);
    vec2 v = pixels > 0 ? (screen - centre_) / pixels : vec2(0);
    // Limits the length and not each axis, which keeps the direction: (1, 1) becomes about (0.71,
    // 0.71).
    if (glm::length(v) > 1) v = glm::normalize(v);
    value_ = v;
    Feed();
}

void TouchJoystick::Released() {
    value_ = vec2(0);
    Feed();
}

void TouchJoystick::OnLateFrame() {
    if (pressed()) onMove.Invoke(value_);  // a held stick pushes on, whether the finger moves or not
}

void TouchJoystick::Feed() {
    // The names as they are now: they may be set after the stick was made.
    if (x_) x_->name = horizontalAxisName;
    if (y_) y_->name = verticalAxisName;
    if (x_) x_->value = value_.x;
    // The inversion touches only the axis; value_, the knob and onMove keep the finger's own
    // direction.
    if (y_) y_->value = invertVertical ? -value_.y : value_.y;
    if (RectTransform* k = knob.get(); k && rect()) {
        Rect r = rect()->rect();
        float units = radius > 0 ? radius : std::min(r.width, r.height) / 2;
        // The knob moves in canvas units, so the scale is left out: 0.6 of a radius of 50 puts it
        // 30 units from its anchor.
        k->SetAnchoredPosition(value_ * units);
    }
}

void TouchJoystick::Describe(Type<TouchJoystick>& type) {
    type.Field("horizontalAxisName", &TouchJoystick::horizontalAxisName)
        .Field("verticalAxisName", &TouchJoystick::verticalAxisName)
        .Field("radius", &TouchJoystick::radius)
        .Field("knob", &TouchJoystick::knob)
        .Field("dynamic", &TouchJoystick::dynamic)
        .Field("invertVertical", &TouchJoystick::invertVertical)
        .Field("onMove", &TouchJoystick::onMove);
}

// ---- TouchPad -------------------------------------------------------------------------------------

void TouchPad::OnEnable() {
    TouchControl::OnEnable();
    x_ = std::make_shared<JoystickAxis>(horizontalAxisName);
    y_ = std::make_shared<JoystickAxis>(verticalAxisName);
    C().RegisterJoystickAxis(x_);
    C().RegisterJoystickAxis(y_);
}

void TouchPad::OnDisable() {
    TouchControl::OnDisable();
    C().UnregisterJoystickAxis(x_);
    C().UnregisterJoystickAxis(y_);
}

void TouchPad::Pressed(vec2 screen) {
    // Motion is measured from the place of this press, so the gap from where the last finger
    // lifted does not count as movement.
    last_ = screen;
    moved_ = vec2(0);
}

void TouchPad::Moved(vec2 screen) {
    moved_ += screen - last_;
    last_ = screen;
}

// Moved gathers pixels and this method spends them once per frame: 20 pixels at a sensitivity of
// 0.1 give an axis value of 2. Emptying the sum is what brings the axis back to zero when the
// finger rests.
void TouchPad::OnLateFrame() {
    // This frame's motion; a still finger gives nothing.
    motion_ = moved_;
    value_ = moved_ * sensitivity;
    moved_ = vec2(0);
    if (x_) x_->name = horizontalAxisName, x_->value = value_.x;
    if (y_) y_->name = verticalAxisName;
    if (y_) y_->value = value_.y;
}

void TouchPad::Released() { moved_ = vec2(0); }

void TouchPad::Describe(Type<TouchPad>& type) {
    type.Field("horizontalAxisName", &TouchPad::horizontalAxisName)
        .Field("verticalAxisName", &TouchPad::verticalAxisName)
        .Field("sensitivity", &TouchPad::sensitivity);
}

// ---- TouchWheel -----------------------------------------------------------------------------------

void TouchWheel::OnEnable() {
    TouchControl::OnEnable();
    axis_ = axisName.empty() ? nullptr : std::make_shared<JoystickAxis>(axisName);
    if (axis_) C().RegisterJoystickAxis(axis_);
    angle_ = 0;
    Feed();
}

void TouchWheel::OnDisable() {
    TouchControl::OnDisable();
    if (axis_) C().UnregisterJoystickAxis(axis_);
    axis_ = nullptr;
    angle_ = 0;
    // The axis is already dropped, so this only turns the picture back to the middle.
    Feed();
}

bool TouchWheel::FingerAngle(vec2 screen, float& degrees) const {
    RectTransform* rt = rect();
    if (!rt) return false;
    const Rect r = rt->rect();
    const vec2 centre = vec2(rt->TransformPoint({r.center(), 0}));
    const float radius = std::min(r.width, r.height) / 2 * std::abs(rt->lossyScale().x);
    const vec2 d = screen - centre;
    // With a radius of 100 pixels and a deadRadius of 0.2, a finger within 20 pixels of the centre
    // has no angle, and degrees is left unset.
    if (glm::length(d) < deadRadius * radius) return false;
    degrees = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

// A press on the hub holds the wheel without a grip: it does not turn, but it does not run back
// either.
void TouchWheel::Pressed(vec2 screen) { gripped_ = FingerAngle(screen, grip_); }

void TouchWheel::Moved(vec2 screen) {
    float now;
    if (!FingerAngle(screen, now)) {
        gripped_ = false;  // over the hub: take hold again where the finger comes out
        return;
    }
    if (gripped_) {
        // Angles jump from 180 to −180 at the left. Going from 170 to −170 gives −340, which
        // becomes a turn of 20 counter-clockwise and takes angle_ from 30 to 10.
        float turn = now - grip_;  // counter-clockwise, the short way round
        if (turn > 180) turn -= 360;
        if (turn < -180) turn += 360;
        angle_ = std::clamp(angle_ - turn, -maxAngle, maxAngle);
    }
    // The grip follows the finger even at full lock, so turning back takes effect at once and the
    // excess need not be unwound first.
    grip_ = now;
    gripped_ = true;
}

void TouchWheel::OnFrame() {
    TouchControl::OnFrame();
    if (!pressed()) {
        const float back = returnSpeed * Time::UnscaledDelta();
        // At 540 degrees per second and 60 frames a second this is 9 degrees a frame, so a full
        // 135 takes a quarter of a second. The max and min stop it at zero, where it would
        // otherwise swing past.
        angle_ = angle_ > 0 ? std::max(0.f, angle_ - back) : std::min(0.f, angle_ + back);
    }
    Feed();
}

void TouchWheel::Feed() {
    if (axis_) axis_->name = axisName, axis_->value = Value(0);
    // Screen rotation is counter-clockwise for positive z: a right turn spins the picture clockwise.
    if (RectTransform* w = wheel.get()) w->SetLocalEulerAngles({0, 0, -angle_});
}

// The angle can be read as a property, but its setter does nothing, so assigning to it does not
// turn the wheel.
void TouchWheel::Describe(Type<TouchWheel>& type) {
    type.Field("axisName", &TouchWheel::axisName)
        .Field("maxAngle", &TouchWheel::maxAngle)
        .Field("returnSpeed", &TouchWheel::returnSpeed)
        .Field("deadRadius", &TouchWheel::deadRadius)
        .Field("wheel", &TouchWheel::wheel)
        .Property(
            "angle", [](const TouchWheel& w) { return w.angle(); }, [](TouchWheel&, float) {});
}

// ---- Registry -------------------------------------------------------------------------------------

TouchControl* TouchInput::Find(std::string_view name) {
    // Gives the first enabled control with exactly this name, case included, or null. The getters
    // below then read an unknown name as not pressed or zero.
    for (auto& r : Registry().controls)
        if (TouchControl* c = r.get(); c && c->controlName == name) return c;
    return nullptr;
}

bool TouchInput::GetButton(std::string_view name) {
    TouchControl* c = Find(name);
    return c && c->pressed();
}

float TouchInput::GetButtonValue(std::string_view name) {
    TouchControl* c = Find(name);
    return c ? c->Value(0) : 0.f;
}

float TouchInput::GetAxis(std::string_view name, int axis) {
    TouchControl* c = Find(name);
    return c ? c->Value(axis) : 0.f;
}

void TouchInput::SetVisible(std::string_view name, bool visible) {
    // Acts on every control of that name, while the getters look only at the first.
    for (auto& r : Registry().controls)
        if (TouchControl* c = r.get(); c && c->controlName == name) c->SetVisible(visible);
}

bool TouchInput::IsVisible(std::string_view name) {
    TouchControl* c = Find(name);
    return c && c->visible();
}

CT_COMPONENT(TouchControl);
CT_COMPONENT(TouchButton, TouchControl);
CT_COMPONENT(TouchJoystick, TouchControl);
CT_COMPONENT(TouchPad, TouchControl);
CT_COMPONENT(TouchWheel, TouchControl);

}  // namespace ct
