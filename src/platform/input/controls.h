#pragma once
// Named controls: every axis and button the game reads by name lives here, whatever feeds it.
//
//   - devices: keys and the mouse, through the bindings of each name (the input manager's table);
//   - the virtual axis layer: axis and button objects registered under a name, one per name, that
//     code and the touch adapters update;
//   - the joystick layer: axis objects of the on-screen joysticks, registered and unregistered as
//     those come and go; several may share a name;
//   - on-screen controls (touch joysticks, pads and buttons), which feed through the same objects.
//
// Reading an axis gives the strongest of its sources; a button is held while any source holds it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

/// An axis of the virtual layer.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name, bool matchWithInputManager = true)
        : matchWithInputManager(matchWithInputManager), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void Update(float value) { value_ = value; }
    float GetValue() const { return value_; }
    /// The value as a whole step: -1, 0 or 1.
    float GetValueRaw() const { return value_ > 0 ? 1.f : value_ < 0 ? -1.f : 0.f; }
    /// Whether the device binding of the same name also counts when reading by name.
    bool matchWithInputManager;

private:
    std::string name_;
    float value_ = 0;
};

/// A button of the virtual layer.
class VirtualButton {
public:
    explicit VirtualButton(std::string name, bool matchWithInputManager = true)
        : matchWithInputManager(matchWithInputManager), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void Pressed();
    void Released();
    bool GetButton() const { return pressed_; }
    /// Pressed, or released, in this frame.
    bool GetButtonDown() const;
    bool GetButtonUp() const;
    bool matchWithInputManager;

private:
    std::string name_;
    bool pressed_ = false;
    long long downFrame_ = -5, upFrame_ = -5;
};

/// An axis of the joystick layer.
class JoystickAxis {
public:
    explicit JoystickAxis(std::string name) : name(std::move(name)) {}
    std::string name;
    float value = 0;
};

/// One key or mouse binding of a named control (the input manager's table).
struct ControlBinding {
    std::string name;
    std::vector<std::string> positive, negative;  ///< key names (lower case)
    int mouseButton = -1;                         ///< a button binding's mouse button
    enum class Kind { Keys, MouseX, MouseY, Wheel } kind = Kind::Keys;
    float sensitivity = 3;  ///< keys: units per second towards the target; mouse: per pixel moved
    float gravity = 3;      ///< keys: units per second back to rest
    bool snap = true;       ///< keys: a reversal jumps to 0 first
};

/// The named controls of the running game; a service of the Application.
class Controls {
public:
    Controls();

    // The virtual axis layer.
    bool AxisExists(std::string_view name) const;
    bool ButtonExists(std::string_view name) const;
    /// False (and an error logged) when an axis of that name is already registered.
    bool RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    bool RegisterVirtualButton(std::shared_ptr<VirtualButton> button);
    void UnRegisterVirtualAxis(std::string_view name);
    void UnRegisterVirtualButton(std::string_view name);
    std::shared_ptr<VirtualAxis> VirtualAxisReference(std::string_view name) const;
    std::shared_ptr<VirtualButton> VirtualButtonReference(std::string_view name) const;
    /// Sets the virtual axis of that name, registering one when there is none.
    void SetAxis(std::string_view name, float value);
    void SetButtonDown(std::string_view name);
    void SetButtonUp(std::string_view name);

    // The joystick layer.
    void RegisterJoystickAxis(std::shared_ptr<JoystickAxis> axis);
    void UnregisterJoystickAxis(const std::shared_ptr<JoystickAxis>& axis);
    bool JoystickAxisRegistered(const std::shared_ptr<JoystickAxis>& axis) const;

    // Reading by name, all sources together.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    /// The device binding's press of this frame reads as none from now until the next frame.
    void UseButtonDown(std::string_view name);

    /// The device bindings; the defaults give Horizontal, Vertical, Jump, the helicopter sticks
    /// (VerticalJoystick, HorizontalJoystick, VerticalJoystick2, HorizontalJoystick2), Fire1…3, Submit,
    /// Cancel, Mouse X, Mouse Y and Mouse ScrollWheel.
    std::vector<ControlBinding> bindings;
    /// Steps the device values from the frame's input; run by the input layer after its update.
    void UpdateDevices(float unscaledDelta);

private:
    struct DeviceValue {
        float value = 0, raw = 0;
        bool held = false, down = false, up = false;
    };
    const DeviceValue* Device(std::string_view name) const;
    std::map<std::string, DeviceValue, std::less<>> device_;
    // Each frame the values are made anew from the bindings. While the bindings keep the names they had
    // (`slotNames_`), the entries of `device_` are kept and made again in place: `slots_` holds each
    // binding's entry, and `last_` its value of the last frame while the new ones are made.
    std::vector<std::string> slotNames_;
    std::vector<DeviceValue*> slots_;
    std::vector<DeviceValue> last_;
    std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>> axes_;
    std::map<std::string, std::shared_ptr<VirtualButton>, std::less<>> buttons_;
    std::vector<std::shared_ptr<JoystickAxis>> joystick_;
    /// A mouse button pressed on an on-screen button or widget is that control's until it is released:
    /// the mouse bindings do not see it (a click on "jump" is no shot as well).
    bool mouseOnControl_[3] = {false, false, false};
};

/// Static facade over the virtual axis layer of the running game.
struct VirtualInput {
    static bool AxisExists(std::string_view name);
    static bool ButtonExists(std::string_view name);
    static bool RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    static bool RegisterVirtualButton(std::shared_ptr<VirtualButton> button);
    static void UnRegisterVirtualAxis(std::string_view name);
    static void UnRegisterVirtualButton(std::string_view name);
    static std::shared_ptr<VirtualAxis> VirtualAxisReference(std::string_view name);
    static void SetAxisPositive(std::string_view name) { SetAxis(name, 1); }
    static void SetAxisNegative(std::string_view name) { SetAxis(name, -1); }
    static void SetAxisZero(std::string_view name) { SetAxis(name, 0); }
    static void SetAxis(std::string_view name, float value);
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

/// Static facade over the joystick layer.
struct JoystickInput {
    static void RegisterAxis(std::shared_ptr<JoystickAxis> axis);
    static void UnregisterAxis(const std::shared_ptr<JoystickAxis>& axis);
};

}  // namespace ct
