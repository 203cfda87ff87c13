/*
 * Answers reads of named axes and buttons by merging key and mouse bindings, registered virtual
 * objects and joystick axes. UpdateDevices turns the frame's input into one stored device value
 * per name; the Get calls only read those values, so they show the last step until it runs again.
 * Virtual and joystick objects take no part in that step: they keep what was last written to them
 * and are merged at the moment of reading. The static functions at the end forward to the Controls
 * of the current Application.
 */
#include "platform/input/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/canvas.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"

namespace ct {

void VirtualButton::Pressed() {
    // Repeated calls while held must not move downFrame_, or GetButtonDown would stay true for the
    // whole hold.
    if (pressed_) return;
    pressed_ = true;
    downFrame_ = Time::FrameCount();
}

void VirtualButton::Released() {
    if (!pressed_) return;
    pressed_ = false;
    upFrame_ = Time::FrameCount();
}

// Compares frame numbers, so nothing has to clear the flag: it lapses when the frame count moves
// on. A button pressed and released within frame 40 reports both down and up in frame 40, while
// GetButton is already false.
bool VirtualButton::GetButtonDown() const { return downFrame_ == Time::FrameCount(); }
bool VirtualButton::GetButtonUp() const { return upFrame_ == Time::FrameCount(); }

Controls::Controls() {
    using K = ControlBinding::Kind;
    // Fields follow the order of ControlBinding: name, positive keys, negative keys, mouse button,
    // kind, sensitivity. Each binding is evaluated by itself, so one key may feed several names:
    // "space" is Jump and also the negative side of VerticalJoystick.
    bindings = {
        {"Horizontal", {"d", "right"}, {"a", "left"}},
        {"Vertical", {"w", "up"}, {"s", "down"}},
        {"Jump", {"space"}, {}},
        // The helicopter's four sticks: climb (negative) and descend, yaw, forward, sideways.
        {"VerticalJoystick", {"f", "left shift"}, {"r", "space"}},
        {"HorizontalJoystick", {"e"}, {"q"}},
        {"VerticalJoystick2", {"w", "up"}, {"s", "down"}},
        {"HorizontalJoystick2", {"d", "right"}, {"a", "left"}},
        {"Fire1", {"left ctrl"}, {}, 0},
        {"Fire2", {"left alt"}, {}, 1},
        {"Fire3", {"left shift"}, {}, 2},
        {"Submit", {"return", "keypad enter"}, {}},
        {"Cancel", {"escape"}, {}},
        // The open world's own buttons.
        {"ChangeGun", {"q"}, {}},
        {"Reload", {"r"}, {}},
        {"Holster", {"g"}, {}},
        {"GetInOut", {"x"}, {}},  // into or out of the vehicle at hand
        {"Mouse X", {}, {}, -1, K::MouseX, 0.1f},
        {"Mouse Y", {}, {}, -1, K::MouseY, 0.1f},
        {"Mouse ScrollWheel", {}, {}, -1, K::Wheel, 0.1f},
    };
}

namespace {
/// Whether a press at this point lands on an on-screen control that takes it (a button, a stick, a
/// widget); the look pad, which covers the screen, lets presses through.
bool OnControl(vec2 screen) {
    auto* canvases = Application::Current().Find<CanvasSystem>();
    GameObject* hit = canvases ? canvases->Raycast(screen).gameObject : nullptr;
    // The raycast may hit a child, such as a label inside a button, so the parents are searched
    // too. With no canvas system or no hit the loop does not run and the press counts as free.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        auto* control = t->GetComponent<TouchControl>();
        // A look pad alone does not end the search; a Selectable on the same object or further up
        // still takes the press.
        if ((control && !dynamic_cast<TouchPad*>(control)) || t->GetComponent<Selectable>()) return true;
    }
    return false;
}
}  // namespace

void Controls::UpdateDevices(float dt) {
    const InputState& in = Application::Current().Get<InputState>();
    // Ownership is decided only on the frame of the press and then kept. Dragging off a widget
    // does not hand the button to the bindings, and a press begun elsewhere still counts while it
    // passes over one. This has to precede the bindings loop, which would otherwise see the press
    // itself.
    for (int b = 0; b < 3; ++b)
        if (in.MouseDown(b)) mouseOnControl_[b] = OnControl(in.mousePosition);
    // The range test comes first because bindings without a mouse button carry -1, which must not
    // index mouseOnControl_.
    auto mouse = [&](int b, auto test) { return b >= 0 && b < 3 && !mouseOnControl_[b] && test(b); };
    auto any = [&](const std::vector<std::string>& keys, auto test) {
        return std::any_of(keys.begin(), keys.end(), test);
    };
    // Only names and their order are compared. Changed keys, sensitivity or gravity take effect on
    // the next step without rebuilding the slots.
    bool kept = slotNames_.size() == bindings.size();
    for (size_t i = 0; kept && i < bindings.size(); ++i) kept = slotNames_[i] == bindings[i].name;
    std::map<std::string, DeviceValue, std::less<>> next;
    if (kept) {
        // All are read before any is made again: a name bound twice has one entry.
        last_.resize(slots_.size());
        for (size_t i = 0; i < slots_.size(); ++i) last_[i] = *slots_[i];
        for (DeviceValue* d : slots_) *d = DeviceValue{};
    } else {
        slotNames_.clear();
        slots_.clear();
        for (const ControlBinding& b : bindings) {
            slotNames_.push_back(b.name);
            // Pointers into a std::map survive later insertions, so slots_ can be filled while
            // `next` is still growing.
            slots_.push_back(&next[b.name]);
        }
    }
    for (size_t i = 0; i < bindings.size(); ++i) {
        const ControlBinding& b = bindings[i];
        DeviceValue& d = *slots_[i];
        // The smoothing below needs last frame's value. Kept slots have just been cleared, so it
        // comes from their copy; after a change of names device_ still holds the old map, so a
        // surviving name continues from its value and a new one starts at 0.
        const DeviceValue* before = kept ? &last_[i] : Device(b.name);
        switch (b.kind) {
            // Mouse movement is already an amount per frame, so it is neither smoothed nor
            // multiplied by dt: 20 pixels at 0.1 give 2, beyond the -1 to 1 of keys. The button
            // flags stay false.
            case ControlBinding::Kind::MouseX:
                d.value = d.raw = in.mouseDelta.x * b.sensitivity;
                continue;
            case ControlBinding::Kind::MouseY:
                d.value = d.raw = in.mouseDelta.y * b.sensitivity;
                continue;
            case ControlBinding::Kind::Wheel:
                d.value = d.raw = in.scrollDelta.y * b.sensitivity;
                continue;
            case ControlBinding::Kind::Keys:
                break;
        }
        auto held = [&](const std::string& k) { return in.KeyHeld(k); };
        bool pos = any(b.positive, held) || mouse(b.mouseButton, [&](int m) { return in.MouseHeld(m); });
        bool neg = any(b.negative, held);
        // With both directions pressed the control is held although its target is 0, so its value
        // sinks back to rest.
        d.held = pos || neg;
        // Down and up follow single keys. Releasing "d" while "right" stays pressed reports up and
        // held in the same frame.
        d.down = any(b.positive, [&](auto& k) { return in.KeyDown(k); }) ||
                 any(b.negative, [&](auto& k) { return in.KeyDown(k); }) ||
                 mouse(b.mouseButton, [&](int m) { return in.MouseDown(m); });
        d.up = any(b.positive, [&](auto& k) { return in.KeyUp(k); }) ||
               any(b.negative, [&](auto& k) { return in.KeyUp(k); }) ||
               mouse(b.mouseButton, [&](int m) { return in.MouseUp(m); });
        float target = (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
        float value = before ? before->value : 0;
        if (target != 0) {
            // With the default sensitivity of 3 and dt 0.02, a step is 0.06. Reversing from 0.6
            // gives -0.06 at once with snap, and 0.54 without it.
            if (b.snap && value * target < 0) value = 0;
            value = MoveTowards(value, target, b.sensitivity * dt);
        } else {
            value = MoveTowards(value, 0, b.gravity * dt);
        }
        d.value = value;
        d.raw = target;
    }
    if (!kept) device_ = std::move(next);  // the entries move with the map, where slots_ point
    // Cleared only after the bindings were read, so the release of a press that began on a control
    // is hidden from them too. Testing MouseDown as well keeps the mark through the frame of the
    // press.
    for (int b = 0; b < 3; ++b)
        if (!in.MouseHeld(b) && !in.MouseDown(b)) mouseOnControl_[b] = false;
}

const Controls::DeviceValue* Controls::Device(std::string_view name) const {
    auto it = device_.find(name);
    return it == device_.end() ? nullptr : &it->second;
}

bool Controls::AxisExists(std::string_view name) const { return axes_.find(name) != axes_.end(); }
bool Controls::ButtonExists(std::string_view name) const { return buttons_.find(name) != buttons_.end(); }

bool Controls::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return false;
    if (AxisExists(axis->name())) {
        Log::Error("There is already a virtual axis named {} registered.", axis->name());
        return false;
    }
    // The move is only a cast until the map builds its entry, so name() is still read from a live
    // object.
    axes_.emplace(axis->name(), std::move(axis));
    return true;
}

bool Controls::RegisterVirtualButton(std::shared_ptr<VirtualButton> button) {
    if (!button) return false;
    if (ButtonExists(button->name())) {
        Log::Error("There is already a virtual button named {} registered.", button->name());
        return false;
    }
    buttons_.emplace(button->name(), std::move(button));
    return true;
}

void Controls::UnRegisterVirtualAxis(std::string_view name) {
    // Looks up first and erases by iterator, since the lookup accepts a string_view without
    // building a string. An unknown name is ignored. Once the object is gone, the device binding
    // of that name counts again even if matchWithInputManager had shut it out.
    if (auto it = axes_.find(name); it != axes_.end()) axes_.erase(it);
}
void Controls::UnRegisterVirtualButton(std::string_view name) {
    if (auto it = buttons_.find(name); it != buttons_.end()) buttons_.erase(it);
}

std::shared_ptr<VirtualAxis> Controls::VirtualAxisReference(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : it->second;
}
std::shared_ptr<VirtualButton> Controls::VirtualButtonReference(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

// The value stays until it is set again; nothing returns it to rest. An axis made here has
// matchWithInputManager on, so keys of the same name still count.
void Controls::SetAxis(std::string_view name, float value) {
    auto axis = VirtualAxisReference(name);
    if (!axis) {
        axis = std::make_shared<VirtualAxis>(std::string(name));
        RegisterVirtualAxis(axis);
    }
    axis->Update(value);
}

void Controls::SetButtonDown(std::string_view name) {
    auto b = VirtualButtonReference(name);
    if (!b) {
        b = std::make_shared<VirtualButton>(std::string(name));
        RegisterVirtualButton(b);
    }
    b->Pressed();
}

void Controls::SetButtonUp(std::string_view name) {
    // Unlike SetButtonDown this registers nothing: a button that does not exist has no press to
    // end.
    if (auto b = VirtualButtonReference(name)) b->Released();
}

void Controls::RegisterJoystickAxis(std::shared_ptr<JoystickAxis> axis) {
    if (axis && !JoystickAxisRegistered(axis)) joystick_.push_back(std::move(axis));
}
void Controls::UnregisterJoystickAxis(const std::shared_ptr<JoystickAxis>& axis) {
    // Compares pointers, not names, so other joysticks sharing the name stay registered.
    std::erase(joystick_, axis);
}
bool Controls::JoystickAxisRegistered(const std::shared_ptr<JoystickAxis>& axis) const {
    return std::find(joystick_.begin(), joystick_.end(), axis) != joystick_.end();
}

namespace {
void Stronger(float& best, float v) {
    // Sources are not added up; the larger magnitude wins with its sign, and a tie keeps the
    // earlier one. Device 0.5, virtual -0.8 and joystick 0.8 read as -0.8.
    if (std::abs(v) > std::abs(best)) best = v;
}
}  // namespace

float Controls::GetAxis(std::string_view name) const {
    float best = 0;
    auto axis = VirtualAxisReference(name);
    if (const DeviceValue* d = Device(name); d && (!axis || axis->matchWithInputManager)) best = d->value;
    if (axis) Stronger(best, axis->GetValue());
    for (auto& j : joystick_)
        if (j->name == name) Stronger(best, j->value);
    return best;
}

float Controls::GetAxisRaw(std::string_view name) const {
    float best = 0;
    auto axis = VirtualAxisReference(name);
    // A key binding's raw value is its unsmoothed target, but a mouse binding's is the scaled
    // movement, so this result is not limited to -1, 0 and 1.
    if (const DeviceValue* d = Device(name); d && (!axis || axis->matchWithInputManager)) best = d->raw;
    if (axis) Stronger(best, axis->GetValueRaw());
    for (auto& j : joystick_)
        if (j->name == name) Stronger(best, j->value > 0 ? 1.f : j->value < 0 ? -1.f : 0.f);
    return best;
}

bool Controls::GetButton(std::string_view name) const {
    auto b = VirtualButtonReference(name);
    if (b && b->GetButton()) return true;
    const DeviceValue* d = Device(name);
    // A virtual button with matchWithInputManager off hides the device binding even while it is
    // not pressed itself.
    return d && (!b || b->matchWithInputManager) && d->held;
}

bool Controls::GetButtonDown(std::string_view name) const {
    auto b = VirtualButtonReference(name);
    if (b && b->GetButtonDown()) return true;
    const DeviceValue* d = Device(name);
    return d && (!b || b->matchWithInputManager) && d->down;
}

bool Controls::GetButtonUp(std::string_view name) const {
    auto b = VirtualButtonReference(name);
    if (b && b->GetButtonUp()) return true;
    const DeviceValue* d = Device(name);
    return d && (!b || b->matchWithInputManager) && d->up;
}

void Controls::UseButtonDown(std::string_view name) {
    // Clears only the device's press: held stays true, and a virtual button of the same name still
    // reports its own.
    if (auto it = device_.find(name); it != device_.end()) it->second.down = false;
}

// ---- Facades --------------------------------------------------------------------------------------

namespace {
// Looked up on every call, so the facades keep no reference of their own and follow whichever
// Application is current.
Controls& C() {
    Application::Current().Get<InputState>();
    return Application::Current().Get<Controls>();
}
}  // namespace

bool VirtualInput::AxisExists(std::string_view name) { return C().AxisExists(name); }
bool VirtualInput::ButtonExists(std::string_view name) { return C().ButtonExists(name); }
bool VirtualInput::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    return C().RegisterVirtualAxis(std::move(axis));
}
bool VirtualInput::RegisterVirtualButton(std::shared_ptr<VirtualButton> button) {
    return C().RegisterVirtualButton(std::move(button));
}
void VirtualInput::UnRegisterVirtualAxis(std::string_view name) { C().UnRegisterVirtualAxis(name); }
void VirtualInput::UnRegisterVirtualButton(std::string_view name) { C().UnRegisterVirtualButton(name); }
// The caller shares ownership: the object outlives its unregistering, but reads by name no longer
// see it.
std::shared_ptr<VirtualAxis> VirtualInput::VirtualAxisReference(std::string_view name) {
    return C().VirtualAxisReference(name);
}
void VirtualInput::SetAxis(std::string_view name, float value) { C().SetAxis(name, value); }
void VirtualInput::SetButtonDown(std::string_view name) { C().SetButtonDown(name); }
void VirtualInput::SetButtonUp(std::string_view name) { C().SetButtonUp(name); }
float VirtualInput::GetAxis(std::string_view name) { return C().GetAxis(name); }
float VirtualInput::GetAxisRaw(std::string_view name) { return C().GetAxisRaw(name); }
bool VirtualInput::GetButton(std::string_view name) { return C().GetButton(name); }
bool VirtualInput::GetButtonDown(std::string_view name) { return C().GetButtonDown(name); }
bool VirtualInput::GetButtonUp(std::string_view name) { return C().GetButtonUp(name); }

void JoystickInput::RegisterAxis(std::shared_ptr<JoystickAxis> axis) {
    C().RegisterJoystickAxis(std::move(axis));
}
void JoystickInput::UnregisterAxis(const std::shared_ptr<JoystickAxis>& axis) {
    C().UnregisterJoystickAxis(axis);
}

}  // namespace ct
