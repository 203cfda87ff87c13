#pragma once
// The player's car: wheel colliders driven by named axes (throttle, steering, emergency brake), with
// optional turning in the air and a cap on the horizontal speed; the visible wheels follow their
// colliders. The engine sound blends an idle loop into a driving loop with the speed.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

/// One wheel of a car: its collider, its model and what it does. Filled in scene data.
struct WheelControl {
    Ref<WheelCollider> Collider;
    float nomralStiffness = 1;  ///< the collider's forward stiffness, taken at set-up
    WheelFrictionCurve fwheelFrinctionCure;
    Ref<ct::Transform> Transform;  ///< the visible wheel
    float Rotation = 0;            ///< rolling angle, degrees
    float SteerAngle = 0;          ///< degrees at full steering
    float Torque = 0;              ///< newton metres at full throttle
    bool HasSteering = false, HasTorque = false, HasEBrake = false;

    static void Describe(Type<WheelControl>& type);
};

class VehicleController : public Component {
public:
    std::string ThrottleAxisName = "Vertical";
    std::string SteeringAxisName = "Horizontal";
    std::string EBrakeButtonName = "Jump";
    bool isCanUse = false;  ///< the wheels take input only while set
    int NumWheels = 4;
    std::vector<WheelControl> Wheels;
    float EBrakePower = 0;      ///< newton metres at full e-brake
    float EBrakeStiffness = 2;  ///< forward stiffness while the e-brake is held
    float NotCtrlGrag = 2;      ///< the body's drag while no pedal is pressed
    vec3 CenterOfMass{0};       ///< the body's, in the car's space
    bool HasInAirControl = false;
    float InAirYawSpeed = 0, InAirPitchSpeed = 0, InAirRollSpeed = 0;  ///< degrees per second
    bool LimitHorizontalVelocity = false;
    float MaxHorizontalVelocity = 0;  ///< metres per second

    Ref<Rigidbody> rigibody;
    float normalDrag = 0;  ///< the body's drag when the car was made
    vec3 currentVelocity{0};

    bool IsInitialized() const { return initialized_; }
    /// The throttle as the wheels take it, −1 … 1.
    float Throttle() const;
    float Steering() const;
    /// 0 … 1; a held button of that name counts as full.
    float EBrake() const;
    /// Metres per second.
    float Speed() const;

    static void Describe(Type<VehicleController>& type);

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnStep() override;
    bool CheckSetup();
    void AlignWheels();

    bool initialized_ = false;
};

/// The engine sound of the car on the same object.
class AudioCtrl : public Component {
public:
    ClipRef lowClip, hightClip;
    float motoPitch = 0.6f;
    float maxPitch = 0.6f;
    Ref<AudioSource> motoSound, runSound;
    Ref<VehicleController> car;
    float pitch = 0;

    static void Describe(Type<AudioCtrl>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace ct
