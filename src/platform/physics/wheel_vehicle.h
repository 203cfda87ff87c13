#pragma once
// A wheeled vehicle on its body's four wheel colliders: throttle, brake, steering and handbrake in,
// speed out. Whoever drives it (the player's controls or a traffic driver) sets the inputs; it takes
// them only while its control is on.
#include "platform/physics/wheel_collider.h"
#include "platform/scene/handle.h"

namespace ct {

class Rigidbody;

enum class VehicleControl { Off, Player, AI };
template <>
struct EnumText<VehicleControl> {
    static constexpr const char* names[] = {"Off", "Player", "AI"};
};

class WheelVehicle : public Component {
public:
    /// Off: the vehicle takes no input and its brakes hold it (see idleBrake). Player or AI: it takes the
    /// inputs.
    VehicleControl control = VehicleControl::Off;
    Ref<WheelCollider> frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel;
    bool frontWheelDrive = false;
    bool rearWheelDrive = true;
    float engineTorque = 2000;       ///< newton metres at each driven wheel at full throttle
    float brakeTorque = 3000;        ///< newton metres at each wheel at full brake
    float handbrakeTorque = 5000;    ///< newton metres at the rear wheels
    float maxSteerAngle = 35;        ///< degrees at full lock, at standstill
    float highSpeedSteerAngle = 12;  ///< degrees at full lock, at top speed
    float topSpeed = 120;            ///< kilometres per hour
    float reverseTopSpeed = 30;
    float downforce = 0.05f;  ///< newtons per (kilometre per hour)², pressing the body down
    float idleBrake = 1;      ///< share of brakeTorque while control is off: 1 holds the vehicle
    /// Holds each driven wheel's torque to what its tyre can pass, so it does not spin.
    bool tractionControl = true;

    // Inputs, each −1 … 1 (brake and handbrake 0 … 1).
    float throttleInput = 0;  ///< negative reverses
    float steerInput = 0;     ///< positive turns right
    float brakeInput = 0;
    float handbrakeInput = 0;

    /// Forward speed, kilometres per hour (negative backwards).
    float speed() const { return speed_; }
    bool canControl() const { return control != VehicleControl::Off; }
    void SetCanControl(bool on) { control = on ? VehicleControl::Player : VehicleControl::Off; }
    /// The wheels that are set, front left, front right, rear left, rear right.
    std::vector<WheelCollider*> wheels() const;
    /// Sets the forward friction stiffness of every wheel.
    void SetForwardStiffness(float stiffness);
    void SetSidewaysStiffness(float stiffness);

    static void Describe(Type<WheelVehicle>& type);

private:
    void OnStep() override;
    float speed_ = 0;
};

}  // namespace ct
