#pragma once
// The phone's tilt as a virtual axis: the acceleration's x (or z) in g times a multiplier, unclamped.
#include <memory>
#include <string>

#include "platform/input/controls.h"
#include "platform/scene/component.h"

namespace ct {

/// Which layer a tilt axis feeds: the virtual axis layer, or the joystick layer.
enum class TiltLayer { InputAxis, Joystick };
template <>
struct EnumText<TiltLayer> {
    static constexpr const char* names[] = {"InputAxis", "Joystick"};
};

class AccelerometerAxis : public Component {
public:
    std::string axisName = "Horizontal";
    float gyroTiltMultiplier = 2;
    TiltLayer layer = TiltLayer::InputAxis;
    /// The virtual layer's axis (shared with any other adapter of the same name).
    std::shared_ptr<VirtualAxis> valueAxis;
    /// The joystick layer's axis, kept across disabling and registered while enabled.
    std::shared_ptr<JoystickAxis> joystickAxis;

    static void Describe(Type<AccelerometerAxis>& type);

protected:
    /// The acceleration component fed: x here.
    virtual float Tilt() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
};

/// The joystick layer's tilt axis from the acceleration's z.
class AccelerometerAxis_Z : public AccelerometerAxis {
public:
    AccelerometerAxis_Z() { layer = TiltLayer::Joystick; }
    static void Describe(Type<AccelerometerAxis_Z>&) {}

protected:
    float Tilt() const override;
};

}  // namespace ct
