/*
 * Turns calls from game code into requests held in `state`, which the physics engine works from
 * once OnEnable has added the body to it. Vectors pass through Refuse before they are stored, so a
 * bad value leaves the state as it was. Velocity changes show in velocity() at once, while forces,
 * torques and moves wait there for a step. Forces and torques add up between steps; a repeated
 * move replaces the earlier one.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {

CT_COMPONENT(Rigidbody);

namespace {
bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(quat q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
}  // namespace

void Rigidbody::OnEnable() {
    // Colliders below this object now belong to it.
    Application::Current().world().NoteStructureChange();
    // Seeds the simulated pose from the transform, so that position() and rotation() have an
    // answer before the first step.
    state.simPosition = transform().position();
    state.simRotation = transform().rotation();
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->engine().Add(*this);
}

void Rigidbody::OnDisable() {
    Application::Current().world().NoteStructureChange();
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->engine().Remove(*this);
}

// True means the value was bad and has been logged, so callers return at once on true.
bool Rigidbody::Refuse(vec3 v, const char* what) const {
    if (Finite(v)) return false;
    Log::Error("Rigidbody {}: {} ({}, {}, {}) is not a number", name(), what, v.x, v.y, v.z);
    return true;
}

void Rigidbody::SetCenterOfMass(vec3 local) {
    if (Refuse(local, "centre of mass")) return;
    centerOfMass_ = local;
    autoCenterOfMass_ = false;
}

vec3 Rigidbody::worldCenterOfMass() const {
    // Before the first step there is no simulated centre yet, so the local one is carried through
    // the transform instead.
    if (state.simulated) return state.worldCenterOfMass;
    return transform().TransformPoint(centerOfMass_);
}

void Rigidbody::SetVelocity(vec3 v) {
    if (Refuse(v, "velocity")) return;
    state.velocity = v;
    state.velocityChanged = true;
}

void Rigidbody::SetAngularVelocity(vec3 w) {
    if (Refuse(w, "angular velocity")) return;
    state.angularVelocity = w;
    state.angularChanged = true;
}

// Adds spin as angular velocity × arm from the centre of mass. With a spin of (0, 2, 0) and a
// point 3 m along x from the centre, the spin part is (0, 0, -6).
vec3 Rigidbody::GetPointVelocity(vec3 worldPoint) const {
    return state.velocity + glm::cross(state.angularVelocity, worldPoint - worldCenterOfMass());
}

void Rigidbody::AddForce(vec3 force, ForceMode mode) {
    if (Refuse(force, "force")) return;
    switch (mode) {
        case ForceMode::Force:
            state.force += force;
            break;
        case ForceMode::Acceleration:
            state.acceleration += force;
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on a mass of 2 adds 5 m/s. The mass test keeps the division from
            // meeting zero, and a kinematic body keeps its velocity.
            if (mass > 0 && !isKinematic) SetVelocity(state.velocity + force / mass);
            break;
        case ForceMode::VelocityChange:
            if (!isKinematic) SetVelocity(state.velocity + force);
            break;
    }
    state.wakeRequest = true;
}

void Rigidbody::AddRelativeForce(vec3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode) {
    if (Refuse(force, "force") || Refuse(worldPoint, "point of a force")) return;
    // Point and mode are queued as given, so even an impulse does not show in velocity() yet,
    // unlike one given to AddForce.
    state.pointForces.push_back({force, worldPoint, mode});
    state.wakeRequest = true;
}

void Rigidbody::AddTorque(vec3 torque, ForceMode mode) {
    if (Refuse(torque, "torque")) return;
    switch (mode) {
        case ForceMode::Force:
            state.torque += torque;
            break;
        case ForceMode::Acceleration:
            state.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            // Queued rather than applied, because turning it into a change of spin takes the
            // body's inertia, which this class does not hold.
            state.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            if (!isKinematic) SetAngularVelocity(state.angularVelocity + torque);
            break;
    }
    state.wakeRequest = true;
}

void Rigidbody::AddRelativeTorque(vec3 localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

// A pending move answers first, so code that reads back after MovePosition sees the target.
// AddRelativeForce and AddRelativeTorque likewise turn by a pending rotation.
vec3 Rigidbody::position() const { return state.hasMove ? state.movePosition : state.simPosition; }
quat Rigidbody::rotation() const { return state.hasRotate ? state.moveRotation : state.simRotation; }

void Rigidbody::MovePosition(vec3 worldPosition) {
    if (Refuse(worldPosition, "position")) return;
    state.movePosition = worldPosition;
    state.hasMove = true;
    state.moveOverFrame = !Time::InStep();
}

void Rigidbody::MoveRotation(quat worldRotation) {
    // The squared length is tested, so a quaternion shorter than about 1e-6 is refused too: it has
    // no direction to normalise.
    if (!Finite(worldRotation) || glm::dot(worldRotation, worldRotation) < 1e-12f) {
        Log::Error("Rigidbody {}: a rotation that is not a number", name());
        return;
    }
    state.moveRotation = glm::normalize(worldRotation);
    state.hasRotate = true;
    state.moveOverFrame = !Time::InStep();
}

// Sleep and WakeUp clear each other's request, so of the two the last call wins.
void Rigidbody::Sleep() {
    state.sleepRequest = true;
    state.wakeRequest = false;
}

void Rigidbody::WakeUp() {
    state.wakeRequest = true;
    state.sleepRequest = false;
}

void Rigidbody::Describe(Type<Rigidbody>& type) {
    type.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("interpolation", &Rigidbody::interpolation)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
        .Property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::SetCenterOfMass)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("IsSleeping", &Rigidbody::IsSleeping);
}

}  // namespace ct
