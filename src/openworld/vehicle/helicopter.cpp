/*
 * Flies a helicopter in physics steps and derives its rotor sound and rotor spin from the same
 * power value each frame. On the ground the climb stick builds that power; at 1 the state changes
 * to flight, gravity goes off and stick input becomes acceleration, torque and body tilt. A ray
 * cast downwards, together with the descend stick, brings the state back to the ground. The sound
 * and the rotor only read the power, so they need no knowledge of the state.
 */
#include "openworld/vehicle/helicopter.h"

#include <algorithm>
#include <cmath>

#include "foundation/time/time_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"

namespace ct {

CT_COMPONENT(Helicopter);
CT_COMPONENT(HelicopterAudioCtrl);
CT_COMPONENT(Airscrew);

void Helicopter::OnStart() { rigibody = GetComponent<Rigidbody>(); }

void Helicopter::LiftOff() {
    state = HelicoperState::Fly;
    if (Rigidbody* b = rigibody.get()) b->useGravity = false;
    // The bob moves a child model and not the rigid body, so it never disturbs the physics. It
    // writes only y, leaving x and z as they are.
    if (Transform* t = body.get()) {
        Ref<Transform> bob(*t);
        Tween::To([bob] { return bob->localPosition().y; },
                  [bob](float y) {
                      vec3 p = bob->localPosition();
                      bob->SetLocalPosition({p.x, y, p.z});
                  },
                  0.5f, 1)
            .SetTarget(*t)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
}

void Helicopter::Land() {
    // The bob loops without end, so it has to be stopped here through the target it was tagged
    // with in LiftOff.
    if (Transform* t = body.get()) Tweens::KillTarget(*t);
    state = HelicoperState::Land;
    if (Rigidbody* b = rigibody.get()) b->useGravity = true;
}

void Helicopter::OnStep() {
    if (!isCanUse) return;
    Rigidbody* rb = rigibody.get();
    if (!rb) return;
    const float dt = Time::Delta();
    const float climb = Input::GetAxis("VerticalJoystick");

    if (state == HelicoperState::Land) {
        if (climb < 0) {
            // At the default 0.1 per second, spinning up from 0 takes ten seconds; letting go
            // drains the power at the same rate. The exact comparison with 1 below relies on the
            // value stopping at its target.
            powerValue = MoveTowards(powerValue, 1, powerSpeed * dt);
            if (powerValue == 1) LiftOff();
        } else {
            powerValue = MoveTowards(powerValue, 0, powerSpeed * dt);
        }
    }

    // A separate test and not an else, so the step that lifts off already flies with the same
    // stick reading.
    if (state == HelicoperState::Fly) {
        const float yaw = Input::GetAxis("HorizontalJoystick");
        const float forward = Input::GetAxis("VerticalJoystick2");
        const float side = Input::GetAxis("HorizontalJoystick2");
        const quat r = rb->rotation();
        const vec3 up = r * vec3(0, 1, 0), right = r * vec3(1, 0, 0), ahead = r * vec3(0, 0, 1);

        // Each step closes part of the gap to the target angle. With dt 0.02 and full stick from
        // level, roll goes to −1.2° and pitch to 0.6°, so roll answers twice as fast.
        bodyAngle.z = glm::mix(bodyAngle.z, side * -30.f, 2 * dt);
        bodyAngle.x = glm::mix(bodyAngle.x, forward * 30.f, dt);
        if (Transform* t = body.get()) t->SetLocalEulerAngles(bodyAngle);

        // The accelerations of this step go straight into the velocity, so that the cap below holds
        // for the velocity the step runs with.
        const vec3 acceleration = -up * upAcceleration * climb + right * side * sideAcceleration +
                                  ahead * forward * forwardAcceleration;
        // Climbing is a negative axis value: climb −1 on a level body with 200 and dt 0.02 adds 4
        // m/s upwards.
        vec3 velocity = rb->velocity() + acceleration * dt;
        rb->AddTorque({0, yaw, 0}, ForceMode::Acceleration);

        // Self-levelling: an angle just above 0 reads about −180 here and one just below 360 about
        // +180, so the push back towards level has nearly the same strength on either side.
        const vec3 e = QuatToEuler(r) - vec3(180);
        if (e.z != 0) rb->AddTorque(ahead * e.z * stableValue, ForceMode::VelocityChange);
        if (e.x != 0) rb->AddTorque(right * e.x * stableValue, ForceMode::VelocityChange);

        if (glm::length(velocity) > maxSpeed) velocity = glm::normalize(velocity) * maxSpeed;
        rb->SetVelocity(velocity);
    }

    RaycastHit hit;
    const bool ground = Physics::Raycast(rb->position(), {0, -1, 0}, hit, landDetectDistance);
    // Both conditions are needed: low flight without the descend stick goes on. Power is not reset
    // here, so it drains from its flight value afterwards.
    if (ground && climb > 0) Land();
}

void Helicopter::Describe(Type<Helicopter>& type) {
    type.Field("isCanUse", &Helicopter::isCanUse)
        .Field("powerSpeed", &Helicopter::powerSpeed)
        .Field("powerValue", &Helicopter::powerValue)
        .Field("upAcceleration", &Helicopter::upAcceleration)
        .Field("sideAcceleration", &Helicopter::sideAcceleration)
        .Field("forwardAcceleration", &Helicopter::forwardAcceleration)
        .Field("maxSpeed", &Helicopter::maxSpeed)
        .Field("stableValue", &Helicopter::stableValue)
        .Field("landDetectDistance", &Helicopter::landDetectDistance)
        .Field("bodyAngle", &Helicopter::bodyAngle)
        .Field("body", &Helicopter::body)
        .Field("state", &Helicopter::state)
        .Method("flying", &Helicopter::flying);
}

void HelicopterAudioCtrl::OnStart() {
    helicopter = GetComponent<Helicopter>();
    auto& s = gameObject().AddComponent<AudioSource>();
    s.clip = audioClip;
    s.volume = 0;
    s.pitch = 0;
    s.loop = true;
    s.spatialBlend = effect3D;
    s.Play();
    source = s;
}

void HelicopterAudioCtrl::OnFrame() {
    AudioSource* s = source.get();
    const Helicopter* h = helicopter.get();
    if (!s || !h) return;
    // Full volume and pitch come before full power: 0.5 gives 0.6, and anything from about 0.84
    // gives 1.
    s->pitch = s->volume = Clamp01(h->powerValue * 1.2f);
    // Runs after the line above, which would otherwise restore the volume while time is stopped.
    if (TimeManager::scale() == 0) s->volume = 0;
}

void HelicopterAudioCtrl::Describe(Type<HelicopterAudioCtrl>& type) {
    type.Field("audioClip", &HelicopterAudioCtrl::audioClip)
        .Field("effect3D", &HelicopterAudioCtrl::effect3D);
}

void Airscrew::OnStart() { helicopter = transform().root().GetComponent<Helicopter>(); }

void Airscrew::OnFrame() {
    const Helicopter* h = helicopter.get();
    if (!h) return;
    // Half power gives 0.55 × 2000 = 1100 degrees per second; the clamp holds full speed from
    // about 0.91 upwards.
    nowSpeed = std::clamp(h->powerValue * 1.1f, 0.f, 1.f) * maxSpeed;
    transform().Rotate({0, 0, nowSpeed * Time::Delta()});
}

void Airscrew::Describe(Type<Airscrew>& type) {
    type.Field("maxSpeed", &Airscrew::maxSpeed).Field("nowSpeed", &Airscrew::nowSpeed);
}

}  // namespace ct
