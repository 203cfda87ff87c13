/*
 * Drives a wheeled car from named input axes and mixes its engine sound. Creation checks the setup
 * and stores the result, and both the frame and step handlers do nothing unless it succeeded. Each
 * frame turns input into wheel torque, braking and steering, optionally rotates an airborne car,
 * and then places the wheel models; each physics step caps horizontal speed and picks the drag.
 * The sound component reads throttle and speed from the controller on its own object and
 * crossfades two loops.
 */
#include "openworld/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "foundation/time/time_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(VehicleController);
CT_COMPONENT(AudioCtrl);

namespace {

/// Whether the device table (the keys and mouse bindings) has a control of that name.
bool IsDeviceControl(const std::string& name) {
    const auto& bindings = Application::Current().Get<Controls>().bindings;
    return std::any_of(bindings.begin(), bindings.end(),
                       [&](const ControlBinding& b) { return b.name == name; });
}

// An empty name stands for a control the car does not have, so it reads as 0 without a lookup.
float AxisOrZero(const std::string& name) { return name.empty() ? 0.f : VirtualInput::GetAxis(name); }

}  // namespace

void WheelControl::Describe(Type<WheelControl>& type) {
    type.Field("Collider", &WheelControl::Collider)
        .Field("nomralStiffness", &WheelControl::nomralStiffness)
        .Field("fwheelFrinctionCure", &WheelControl::fwheelFrinctionCure)
        .Field("Transform", &WheelControl::Transform)
        .Field("Rotation", &WheelControl::Rotation)
        .Field("SteerAngle", &WheelControl::SteerAngle)
        .Field("Torque", &WheelControl::Torque)
        .Field("HasSteering", &WheelControl::HasSteering)
        .Field("HasTorque", &WheelControl::HasTorque)
        .Field("HasEBrake", &WheelControl::HasEBrake);
}

float VehicleController::Throttle() const { return AxisOrZero(ThrottleAxisName); }
float VehicleController::Steering() const {
    // The phone's tilt is not clamped and can read 2 and more: the wheels still stop at full lock.
    return std::clamp(AxisOrZero(SteeringAxisName), -1.f, 1.f);
}

// Gives the brake's strength. The absolute value makes an axis brake in either direction: −0.4 and
// 0.4 both give 0.4.
float VehicleController::EBrake() const {
    if (EBrakeButtonName.empty()) return 0;
    // A touch button holds the button of that name; the keyboard moves the axis.
    return VirtualInput::GetButton(EBrakeButtonName) ? 1.f
                                                     : std::abs(VirtualInput::GetAxis(EBrakeButtonName));
}

float VehicleController::Speed() const {
    const Rigidbody* body = rigibody.get();
    return body ? glm::length(body->velocity()) : 0.f;
}

// The order matters: the body must be fetched before CheckSetup tests for it, and its drag must be
// saved before OnStep starts overwriting it.
void VehicleController::OnCreate() {
    rigibody = GetComponent<Rigidbody>();
    if (rigibody) normalDrag = rigibody->drag;
    initialized_ = CheckSetup();
    if (!initialized_)
        Log::Error("VehicleController: There were problems initializing {0}. This class will not run.",
                   name());
    if (rigibody) rigibody->SetCenterOfMass(CenterOfMass);
}

// Returns false only for problems that stop the car from running: no rigid body, an unknown
// control name or a wheel without a collider. Everything else is logged as a warning. It goes on
// after a failure, so one run reports all the problems it can find.
bool VehicleController::CheckSetup() {
    bool ok = true;
    const std::string& car = name();
    // Surplus wheels are dropped for good: six entries with NumWheels 4 leave the first four. A
    // shorter list is accepted, since the loop below is bounded by both counts.
    if (NumWheels >= 0 && Wheels.size() > static_cast<size_t>(NumWheels)) Wheels.resize(NumWheels);
    if (!rigibody) {
        Log::Error("VehicleController: {0} has no rigid body.", car);
        ok = false;
    }

    struct AxisCheck {
        const std::string& axis;
        const char* message;
    };
    for (const AxisCheck& a :
         {AxisCheck{ThrottleAxisName,
                    "VehicleController: {0}'s throttle axis ({1}) is not a valid axis name."},
          AxisCheck{SteeringAxisName,
                    "VehicleController: {0}'s steering axis ({1}) is not a valid axis name."},
          AxisCheck{EBrakeButtonName,
                    "VehicleController: {0}'s e-brake button ({1}) is not a valid button name."}}) {
        // An empty name passes, because the control is optional; whether leaving it out fits the
        // wheels is judged further down.
        if (a.axis.empty() || IsDeviceControl(a.axis)) continue;
        Log::Error(fmt::runtime(a.message), car, a.axis);
        ok = false;
    }

    bool torqueWheels = false, steeringWheels = false;
    for (int i = 0; i < NumWheels && i < static_cast<int>(Wheels.size()); ++i) {
        WheelControl& w = Wheels[i];
        const int number = i + 1;
        if (WheelCollider* c = w.Collider.get()) {
            // Remembers the collider's own friction before any braking changes it, so that OnFrame
            // can put the original stiffness back when the e-brake is released.
            w.fwheelFrinctionCure = c->forwardFriction;
            w.nomralStiffness = c->forwardFriction.stiffness;
        }
        // A wheel counts as driven only with the flag set and a torque other than 0, so a car
        // whose driven wheels all have 0 also gets the throttle warning below.
        if (w.HasTorque) {
            if (w.Torque == 0)
                Log::Warning("VehicleController: {0}'s wheel #{1} is set to have torque but no torque value.",
                             car, number);
            else
                torqueWheels = true;
        }
        if (w.HasSteering) {
            if (w.SteerAngle == 0)
                Log::Warning(
                    "VehicleController: {0}'s wheel #{1} is set to have steering but no steer angle.", car,
                    number);
            else
                steeringWheels = true;
        }
        // A missing model is only a warning, since AlignWheels skips such a wheel; a missing
        // collider fails the setup.
        if (!w.Transform)
            Log::Warning("VehicleController: {0}'s wheel #{1} does not have an object.", car, number);
        if (!w.Collider) {
            Log::Error("VehicleController: {0}'s wheel #{1} does not have a wheel collider.", car, number);
            ok = false;
        }
    }

    const bool throttle = !ThrottleAxisName.empty(), steering = !SteeringAxisName.empty(),
               ebrake = !EBrakeButtonName.empty();
    const bool inAirSpeeds = InAirYawSpeed != 0 || InAirPitchSpeed != 0 || InAirRollSpeed != 0;
    struct Consistency {
        bool wrong;
        const char* message;
    };
    // Most of these come in pairs that catch a mismatch from both sides, such as a throttle
    // without driven wheels and driven wheels without a throttle. None of them changes the result.
    for (const Consistency& c : {
             Consistency{throttle && !torqueWheels,
                         "VehicleController: {0} has a throttle axis but no wheels with torque."},
             Consistency{torqueWheels && !throttle,
                         "VehicleController: {0} has wheels with torque but no throttle axis."},
             Consistency{steering && !steeringWheels,
                         "VehicleController: {0} has a steering axis but no wheels with steering angles."},
             Consistency{steeringWheels && !steering,
                         "VehicleController: {0} has wheels with steering angles but no steering axis."},
             Consistency{!ebrake && EBrakePower != 0,
                         "VehicleController: {0} has e-brake power but no e-brake button."},
             Consistency{ebrake && EBrakePower == 0,
                         "VehicleController: {0} has an e-brake button but no e-brake power."},
             Consistency{HasInAirControl && !inAirSpeeds,
                         "VehicleController: {0} has in-air control but has no in-air speeds."},
             Consistency{!HasInAirControl && inAirSpeeds,
                         "VehicleController: {0} has in-air speeds but does not have in-air control."},
             Consistency{LimitHorizontalVelocity && MaxHorizontalVelocity == 0,
                         "VehicleController: {0} has a maximum horizontal velocity of 0."},
         })
        if (c.wrong) Log::Warning(fmt::runtime(c.message), car);
    return ok;
}

// Applies input to the wheels first and places the models last, so they show the steering angle
// set in this same frame. In-air rotation and model placement lie outside the isCanUse test and go
// on while it is off.
void VehicleController::OnFrame() {
    if (!initialized_) return;
    const float dt = Time::Delta();
    if (isCanUse) {
        const float throttle = Throttle(), steering = Steering(), ebrake = EBrake();
        // A car left standing falls asleep in the physics; the pedal wakes it.
        if (Rigidbody* body = rigibody.get(); body && throttle != 0 && body->IsSleeping()) body->WakeUp();
        for (WheelControl& w : Wheels) {
            WheelCollider* c = w.Collider.get();
            if (!c) continue;
            c->motorTorque = w.Torque * throttle;
            if (w.HasEBrake) {
                // Braking torque grows with the input, but the stiffness switches at once: an
                // input of 0.3 gives 0.3 of EBrakePower and already the whole of EBrakeStiffness.
                c->brakeTorque = EBrakePower * ebrake;
                w.fwheelFrinctionCure.stiffness = ebrake != 0 ? EBrakeStiffness : w.nomralStiffness;
                // The friction is handed over as a whole, so the wheel's stored copy supplies the
                // values that braking leaves alone.
                c->forwardFriction = w.fwheelFrinctionCure;
            }
            // A SteerAngle of 30 with steering at 0.5 turns the wheel to 15.
            if (w.HasSteering) c->steerAngle = w.SteerAngle * steering;
        }
    }

    if (HasInAirControl) {
        // One wheel on the ground is enough to switch the in-air control off.
        const bool grounded = std::any_of(Wheels.begin(), Wheels.end(), [](const WheelControl& w) {
            return w.Collider && w.Collider->isGrounded();
        });
        if (!grounded) {
            const float steering = Input::GetAxis(SteeringAxisName),
                        throttle = Input::GetAxis(ThrottleAxisName);
            Transform& t = transform();
            // The two minus signs cancel here but not in the lines below. Steering 1 with a speed
            // of 50 and dt 0.02 gives +1 about y for yaw, while the same numbers give −1 about z
            // for roll.
            t.Rotate(vec3(0, -1, 0) * -(steering * InAirYawSpeed * dt));
            t.Rotate(vec3(1, 0, 0) * -(throttle * InAirPitchSpeed * dt));
            t.Rotate(vec3(0, 0, 1) * -(steering * InAirRollSpeed * dt));
        }
    }
    AlignWheels();
}

// Places each wheel model at its collider's pose and rolls it by the car's speed. This affects
// only the looks; the colliders are read and not changed.
void VehicleController::AlignWheels() {
    const Rigidbody* body = rigibody.get();
    if (!body) return;
    const vec3 velocity = body->velocity();
    const float speed = glm::length(velocity);
    // Moving within 50° of the nose rolls the wheels forward; anything else rolls them back.
    const bool forward = speed > 0 && Angle(transform().forward(), velocity) < 50;
    // The factor is fixed and does not depend on wheel size: 10 m/s with dt 0.02 turns every wheel
    // by 20°.
    const float roll = speed * Time::Delta() * 100;
    for (WheelControl& w : Wheels) {
        ct::Transform* model = w.Transform.get();
        WheelCollider* c = w.Collider.get();
        if (!model || !c) continue;
        // The remainder keeps the angle from growing without limit: 350 + 20 becomes 10. It keeps
        // its sign, so rolling backwards gives −350 − 20 = −10.
        w.Rotation = std::fmod(w.Rotation + (forward ? roll : -roll), 360.f);
        vec3 position;
        quat rotation;
        c->GetWorldPose(position, rotation);
        model->SetPosition(position);
        // Only the position of the pose is used; the rotation is built from the accumulated roll
        // and the steering angle.
        model->SetLocalEulerAngles({w.Rotation, c->steerAngle, 0});
    }
}

void VehicleController::OnStep() {
    if (!initialized_) return;
    Rigidbody* body = rigibody.get();
    if (!body) return;
    if (LimitHorizontalVelocity) {
        // Holds the velocity from before the cap, not the one set below.
        currentVelocity = body->velocity();
        const vec2 flat(currentVelocity.x, currentVelocity.z);
        const float length = glm::length(flat);
        // The second test prevents a division by zero even if the maximum is negative.
        if (length > MaxHorizontalVelocity && length > 0) {
            // Scaling both parts keeps the direction: (30, 40) has length 50, so a maximum of 25
            // gives (15, 20). The vertical speed is passed on unchanged, which leaves falls and
            // jumps uncapped.
            const vec2 capped = flat * (MaxHorizontalVelocity / length);
            body->SetVelocity({capped.x, currentVelocity.y, capped.y});
        }
    }
    // Steering alone does not count as control, so a coasting car gets NotCtrlGrag even while it
    // turns.
    body->drag = Throttle() != 0 || EBrake() != 0 ? normalDrag : NotCtrlGrag;
}

// The saved drag, the current velocity and the setup result are not registered; OnCreate and
// OnStep fill them in at run time.
void VehicleController::Describe(Type<VehicleController>& type) {
    type.Field("ThrottleAxisName", &VehicleController::ThrottleAxisName)
        .Field("SteeringAxisName", &VehicleController::SteeringAxisName)
        .Field("EBrakeButtonName", &VehicleController::EBrakeButtonName)
        .Field("isCanUse", &VehicleController::isCanUse)
        .Field("NumWheels", &VehicleController::NumWheels)
        .Field("Wheels", &VehicleController::Wheels)
        .Field("EBrakePower", &VehicleController::EBrakePower)
        .Field("EBrakeStiffness", &VehicleController::EBrakeStiffness)
        .Field("NotCtrlGrag", &VehicleController::NotCtrlGrag)
        .Field("CenterOfMass", &VehicleController::CenterOfMass)
        .Field("HasInAirControl", &VehicleController::HasInAirControl)
        .Field("InAirYawSpeed", &VehicleController::InAirYawSpeed)
        .Field("InAirPitchSpeed", &VehicleController::InAirPitchSpeed)
        .Field("InAirRollSpeed", &VehicleController::InAirRollSpeed)
        .Field("LimitHorizontalVelocity", &VehicleController::LimitHorizontalVelocity)
        .Field("MaxHorizontalVelocity", &VehicleController::MaxHorizontalVelocity)
        .Method("IsInitialized", &VehicleController::IsInitialized)
        .Method("Throttle", &VehicleController::Throttle)
        .Method("Steering", &VehicleController::Steering)
        .Method("EBrake", &VehicleController::EBrake)
        .Method("Speed", &VehicleController::Speed);
}

// Both loops start together and keep playing; from then on OnFrame changes only their volumes and
// the running loop's pitch. The low loop keeps motoPitch throughout.
void AudioCtrl::OnStart() {
    car = GetComponent<VehicleController>();
    auto add = [&](const ClipRef& clip) {
        auto& source = gameObject().AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = true;
        source.spatialBlend = 0.5f;
        source.Play();
        return Ref<AudioSource>(source);
    };
    motoSound = add(lowClip);
    runSound = add(hightClip);
    motoSound->pitch = motoPitch;
}

void AudioCtrl::OnFrame() {
    AudioSource* moto = motoSound.get();
    AudioSource* run = runSound.get();
    if (!moto || !run) return;
    const float step = Time::Delta();
    const VehicleController* c = car.get();
    if (c && c->Throttle() != 0) {
        // With maxPitch 2, a speed of 12 gives pitch 1.2 and a share of 0.6, so the running loop
        // heads for volume 0.6 and the low loop for 0.4.
        pitch = std::clamp(c->Speed() * 0.1f, 0.f, maxPitch);
        // A maxPitch of 0 would divide by zero; the share is then 0 and the low loop alone is
        // heard.
        const float share = maxPitch > 0 ? pitch / maxPitch : 0;
        // Volumes move by at most the frame time, so a full swing from 0 to 1 takes one second and
        // pressing the pedal causes no jump.
        run->volume = MoveTowards(run->volume, share, step);
        moto->volume = MoveTowards(moto->volume, 1 - share, step);
    } else {
        moto->volume = MoveTowards(moto->volume, 1, step);
        run->volume = MoveTowards(run->volume, 0, step);
        // Without throttle the pitch sinks by 1 per second from its last value, whatever the car's
        // speed.
        pitch = MoveTowards(pitch, 0, step);
    }
    run->pitch = pitch;
    // Comes last to override the fades above. Since they start from the current volume, both loops
    // fade in again from 0 once time runs.
    if (TimeManager::scale() == 0) moto->volume = run->volume = 0;
}

void AudioCtrl::Describe(Type<AudioCtrl>& type) {
    type.Field("lowClip", &AudioCtrl::lowClip)
        .Field("hightClip", &AudioCtrl::hightClip)
        .Field("motoPitch", &AudioCtrl::motoPitch)
        .Field("maxPitch", &AudioCtrl::maxPitch)
        .Field("pitch", &AudioCtrl::pitch);
}

}  // namespace ct
