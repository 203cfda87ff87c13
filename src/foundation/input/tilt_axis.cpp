/*
 * Feeds device tilt into one of two input layers. Enabling obtains the axis for the chosen layer,
 * and each frame writes the scaled tilt to it; the subclass replaces only the component read and
 * the default layer.
 */
#include "foundation/input/tilt_axis.h"

#include "platform/input/input.h"

namespace ct {

float AccelerometerAxis::Tilt() const { return Input::acceleration().x; }
float AccelerometerAxis_Z::Tilt() const { return Input::acceleration().z; }

void AccelerometerAxis::OnEnable() {
    if (layer == TiltLayer::InputAxis) {
        // One axis a name: a second adapter shares the first one's. It is never unregistered.
        if (VirtualInput::AxisExists(axisName)) {
            valueAxis = VirtualInput::VirtualAxisReference(axisName);
        } else {
            valueAxis = std::make_shared<VirtualAxis>(axisName);
            VirtualInput::RegisterVirtualAxis(valueAxis);
        }
        return;
    }
    if (!joystickAxis) joystickAxis = std::make_shared<JoystickAxis>(axisName);
    JoystickInput::RegisterAxis(joystickAxis);
}

void AccelerometerAxis::OnDisable() {
    // The axis is withdrawn but the pointer stays, so the next enabling registers the same object
    // again.
    if (layer == TiltLayer::Joystick && joystickAxis) JoystickInput::UnregisterAxis(joystickAxis);
}

void AccelerometerAxis::OnFrame() {
    // With the default multiplier of 2, a reading of 0.3 becomes 0.6 and one of 0.8 becomes 1.6.
    float v = Tilt() * gyroTiltMultiplier;
    if (layer == TiltLayer::InputAxis) {
        if (valueAxis) valueAxis->Update(v);
    } else if (joystickAxis) {
        joystickAxis->value = v;
    }
}

void AccelerometerAxis::Describe(Type<AccelerometerAxis>& type) {
    type.Field("axisName", &AccelerometerAxis::axisName)
        .Field("gyroTiltMultiplier", &AccelerometerAxis::gyroTiltMultiplier)
        .Field("layer", &AccelerometerAxis::layer);
}

CT_COMPONENT(AccelerometerAxis);
CT_COMPONENT(AccelerometerAxis_Z, AccelerometerAxis);

}  // namespace ct
