/*
 * Turns the driver's inputs into motor torque, brake torque and steering angle on up to four
 * wheels, once per step. OnStep first measures the forward speed, since the choice between driving
 * and braking, the speed limits and the steering lock depend on it. The results are left in the
 * wheel colliders' fields, and downforce goes to the body as a force.
 */
#include "platform/physics/wheel_vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(WheelVehicle);

// Unset wheels are left out, so an index in the result does not tell which corner a wheel is at.
std::vector<WheelCollider*> WheelVehicle::wheels() const {
    std::vector<WheelCollider*> out;
    for (const Ref<WheelCollider>* w : {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel})
        if (WheelCollider* p = w->get()) out.push_back(p);
    return out;
}

void WheelVehicle::SetForwardStiffness(float stiffness) {
    for (WheelCollider* w : wheels()) w->forwardFriction.stiffness = stiffness;
}

void WheelVehicle::SetSidewaysStiffness(float stiffness) {
    for (WheelCollider* w : wheels()) w->sidewaysFriction.stiffness = stiffness;
}

void WheelVehicle::OnStep() {
    Rigidbody* body = GetComponent<Rigidbody>();
    // Without a body the wheels and speed_ keep the values of the last step.
    if (!body) return;
    const vec3 forward = body->rotation() * vec3(0, 0, 1);
    // Only motion along the body's own forward axis counts, so a pure sideways slide reads 0. 10
    // m/s forward becomes 36 km/h.
    speed_ = glm::dot(body->velocity(), forward) * 3.6f;
    const float absSpeed = std::fabs(speed_);

    // An infinite or NaN input becomes 0 rather than a limit, so it cannot reach the wheels as
    // torque or angle.
    auto clean = [](float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.f; };
    const bool on = canControl();
    const float throttle = on ? clean(throttleInput, -1, 1) : 0;
    const float steer = on ? clean(steerInput, -1, 1) : 0;
    const float brake = on ? clean(brakeInput, 0, 1) : 0;
    const float handbrake = on ? clean(handbrakeInput, 0, 1) : 0;

    // Throttle against the motion brakes first; the engine stops pulling at the top speed.
    float drive = throttle;
    float braking = brake;
    // A negative product means throttle and motion oppose. Throttle -0.5 at 40 km/h gives braking
    // 0.5 and no drive; at 2 km/h or less the drive takes over, so the vehicle can change
    // direction.
    if (throttle * speed_ < 0 && absSpeed > 2) {
        braking = std::max(braking, std::fabs(throttle));
        drive = 0;
    }
    if ((drive > 0 && speed_ >= topSpeed) || (drive < 0 && -speed_ >= reverseTopSpeed)) drive = 0;
    if (!on) braking = idleBrake;

    const float speedShare = topSpeed > 0 ? std::clamp(absSpeed / topSpeed, 0.f, 1.f) : 0;
    // With the default fields, 60 km/h is a share of 0.5 and the lock is 35 - 23 × 0.5 = 23.5
    // degrees.
    const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedShare;

    auto set = [&](WheelCollider* w, bool front) {
        if (!w) return;
        const bool isDriven = front ? frontWheelDrive : rearWheelDrive;
        float torque = isDriven ? engineTorque * drive : 0;
        WheelHit hit;
        if (tractionControl && w->GetGroundHit(hit)) {
            // Load × friction × radius is the largest torque the tyre can pass: 4000 N with both
            // friction factors at 1 and a radius of 0.5 m allows 2000. A wheel in the air is not
            // limited.
            const float grip =
                hit.force * w->forwardFriction.extremumValue * w->forwardFriction.stiffness * w->radius;
            torque = std::clamp(torque, -grip, grip);
        }
        w->motorTorque = torque;
        float b = brakeTorque * braking;
        // The stronger of the two brakes acts, not their sum: 3000 and 5000 give 5000.
        if (!front) b = std::max(b, handbrakeTorque * handbrake);
        w->brakeTorque = b;
        if (front) w->steerAngle = lock * steer;
    };
    set(frontLeftWheel.get(), true);
    set(frontRightWheel.get(), true);
    set(rearLeftWheel.get(), false);
    set(rearRightWheel.get(), false);

    // Squaring makes the force press down in reverse as well. The default 0.05 gives 500 N at 100
    // km/h.
    if (downforce > 0) body->AddForce(-(body->rotation() * vec3(0, 1, 0)) * downforce * speed_ * speed_);
}

void WheelVehicle::Describe(Type<WheelVehicle>& type) {
    type.Field("control", &WheelVehicle::control)
        .Field("frontLeftWheel", &WheelVehicle::frontLeftWheel)
        .Field("frontRightWheel", &WheelVehicle::frontRightWheel)
        .Field("rearLeftWheel", &WheelVehicle::rearLeftWheel)
        .Field("rearRightWheel", &WheelVehicle::rearRightWheel)
        .Field("frontWheelDrive", &WheelVehicle::frontWheelDrive)
        .Field("rearWheelDrive", &WheelVehicle::rearWheelDrive)
        .Field("engineTorque", &WheelVehicle::engineTorque)
        .Field("brakeTorque", &WheelVehicle::brakeTorque)
        .Field("handbrakeTorque", &WheelVehicle::handbrakeTorque)
        .Field("maxSteerAngle", &WheelVehicle::maxSteerAngle)
        .Field("highSpeedSteerAngle", &WheelVehicle::highSpeedSteerAngle)
        .Field("topSpeed", &WheelVehicle::topSpeed)
        .Field("reverseTopSpeed", &WheelVehicle::reverseTopSpeed)
        .Field("downforce", &WheelVehicle::downforce)
        .Field("idleBrake", &WheelVehicle::idleBrake)
        .Field("tractionControl", &WheelVehicle::tractionControl)
        .Field("throttleInput", &WheelVehicle::throttleInput)
        .Field("steerInput", &WheelVehicle::steerInput)
        .Field("brakeInput", &WheelVehicle::brakeInput)
        .Field("handbrakeInput", &WheelVehicle::handbrakeInput)
        .Method("speed", &WheelVehicle::speed)
        .Method("canControl", &WheelVehicle::canControl)
        .Method("SetCanControl", &WheelVehicle::SetCanControl);
}

}  // namespace ct
