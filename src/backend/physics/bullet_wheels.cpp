// Wheels: a ray down from each wheel carries the body on a spring and passes the tyre's forces.
#include <algorithm>
#include <cmath>

#include "backend/physics/bullet_physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/game_object.h"

namespace ct {
namespace bullet {

namespace {

btVector3 B(vec3 v) { return {v.x, v.y, v.z}; }
vec3 G(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// NaN and both infinities become 0, so an infinite spring counts as 0 and not as 1e9. The test
// comes first because std::clamp would let a NaN through.
float Sane(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.f; }

struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& a, const btVector3& b, const Obj* self, const PhysicsSettings& s, int layer)
        : ClosestRayResultCallback(a, b), self_(self), settings_(s), layer_(layer) {
        m_flags |= kPreciseRays;
    }
    // Replaces Bullet's own group and mask test, which is not called, so these conditions alone
    // decide what a wheel can stand on.
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<Obj*>(static_cast<btCollisionObject*>(p->m_clientObject)->getUserPointer());
        if (!o || o == self_ || o->kind == Obj::Trigger || o->kind == Obj::Character) return false;
        // Other objects of the wheel's own body are passed over. The null test keeps two objects
        // without a body from counting as the same one.
        if (o->body == self_->body && o->body) return false;
        if (o->kind == Obj::Body && o->noCollide) return false;
        return settings_.LayersCollide(layer_, o->layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet reports a hit only if it is no farther than the nearest so far, so the last index
        // written belongs to the hit that is kept.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const Obj* self_;
    const PhysicsSettings& settings_;
    int layer_;
    int child = -1;
};

}  // namespace

// Works in passes: all rays are cast first, because the forces need the number of wheels on the
// ground, then each contact pushes the body, then the remaining wheels turn freely. Velocities are
// read once and applyForce only accumulates, so no wheel sees another's push within the step. It
// divides by dt, which must be above zero.
void BulletPhysics::StepWheels(BodyRec& rec, float dt) {
    btRigidBody& rb = *rec.obj.rb;
    const float bodyMass = rec.mass;
    const btVector3 com = rb.getCenterOfMassPosition();
    const vec3 v = G(rb.getLinearVelocity());
    const vec3 w = G(rb.getAngularVelocity());

    struct Contact {
        WheelCollider* wheel;
        vec3 mount, up, point, normal;
        float distance;
        Collider* ground;
    };
    std::vector<Contact> grounded;
    for (WheelCollider* wheel : rec.wheels) {
        WheelCollider::State& s = wheel->state;
        if (!wheel->isActiveAndEnabled()) {
            s.grounded = false;
            continue;
        }
        const Transform& t = wheel->transform();
        const vec3 up = t.up();
        const vec3 mount = t.TransformPoint(wheel->center);
        const float radius = Sane(wheel->radius, 0.01f, 100);
        const float travel = Sane(wheel->suspensionDistance, 0, 100);
        // The ray runs from the mount to the bottom of the tyre with the suspension fully
        // extended.
        const float reach = travel + radius;
        WheelRay ray(B(mount), B(mount - up * reach), &rec.obj, settings_, wheel->gameObject().layer());
        world_->rayTest(B(mount), B(mount - up * reach), ray);
        if (!ray.hasHit()) {
            s.grounded = false;
            s.compression = 0;
            s.hit = {};
            continue;
        }
        const Obj* o = ObjOf(ray.m_collisionObject);
        grounded.push_back({wheel, mount, up, G(ray.m_hitPointWorld), glm::normalize(G(ray.m_hitNormalWorld)),
                            ray.m_closestHitFraction * reach, o ? o->ColliderAt(ray.child) : nullptr});
    }
    // Only reported, as sprungMass; no force uses it. A 1200 kg body shows 300 on four wheels and
    // 400 on three.
    const float share = grounded.empty() ? 0 : bodyMass / static_cast<float>(grounded.size());

    for (const Contact& c : grounded) {
        WheelCollider& wheel = *c.wheel;
        WheelCollider::State& s = wheel.state;
        const float radius = Sane(wheel.radius, 0.01f, 100);
        const float travel = Sane(wheel.suspensionDistance, 0, 100);
        // With travel 0.3 and radius 0.4, ground at 0.6 gives 0.1. Ground nearer than the radius
        // gives no more than the full travel.
        const float compression = std::clamp(travel + radius - c.distance, 0.f, travel);
        // The suspension closes as fast as the body comes down at the wheel (the ground holds still).
        const vec3 rm = c.mount - G(com);
        const float rate = compression > 0 ? -glm::dot(v + glm::cross(w, rm), c.up) : 0;
        float load = Sane(wheel.spring, 0, 1e9f) * compression + Sane(wheel.damper, 0, 1e9f) * rate;
        // On rebound the damper can outweigh the spring: 3500 from the spring and -4000 from the
        // damper would pull the body down, so the load stops at 0.
        load = std::max(load, 0.f);
        s.compression = compression;
        s.grounded = true;
        s.sprungMass = share;

        // The tread's directions on the ground, steered about the wheel's up axis.
        const quat steer = glm::angleAxis(Sane(wheel.steerAngle, -90, 90) * kDegToRad, vec3(0, 1, 0));
        const vec3 heading = wheel.transform().rotation() * (steer * vec3(0, 0, 1));
        vec3 fwd = heading - c.normal * glm::dot(heading, c.normal);
        if (glm::length(fwd) < 1e-5f) fwd = heading;
        fwd = glm::normalize(fwd);
        const vec3 side = glm::normalize(glm::cross(c.normal, fwd));

        const vec3 r = c.point - G(com);
        const vec3 pv = v + glm::cross(w, r);
        const float vLong = glm::dot(pv, fwd);
        const float vLat = glm::dot(pv, side);

        // The mass the body shows at the tread along a direction, shared among the wheels on the ground:
        // cancelling a speed with it settles the body without overshoot, spin included.
        const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
        // Without a lever arm, 1200 kg on four wheels gives 300 each. A body with no inverse mass
        // or inertia gives 0, and so gets no correcting force.
        auto massAlong = [&](vec3 d) {
            const vec3 rd = glm::cross(r, d);
            const float k = rb.getInvMass() + glm::dot(rd, G(invI * B(rd)));
            return k > 0 ? 1 / k / static_cast<float>(grounded.size()) : 0.f;
        };

        // Sideways: cancel the sliding within the step, as far as the tyre holds.
        const WheelFrictionCurve& sc = wheel.sidewaysFriction;
        const float latGrip =
            (std::fabs(vLat) <= sc.extremumSlip ? sc.extremumValue * sc.stiffness : sc.Evaluate(vLat)) * load;
        // Sliding at 0.5 with mass 300 and dt 0.02 asks for -7500; a grip of 3000 passes -3000,
        // and the rest of the slide stays for later steps.
        float fLat = std::clamp(-vLat * massAlong(side) / dt, -latGrip, latGrip);

        // Along: the engine pulls, the brakes hold up to a stop and never push back.
        const WheelFrictionCurve& fc = wheel.forwardFriction;
        const float longGrip = fc.extremumValue * fc.stiffness * load;
        float fDrive = Sane(wheel.motorTorque, -1e7f, 1e7f) / radius;
        const float brake = Sane(wheel.brakeTorque, 0, 1e7f) / radius;
        const float stop = -vLong * massAlong(fwd) / dt;
        // With mass 300, dt 0.02 and a brake of 5000, a speed of 10 asks for -150000 and gets
        // -5000, while 0.1 asks for -1500 and gets just that.
        float fBrake = std::clamp(stop, -brake, brake);
        float fLong = fDrive + fBrake;
        float slip = 0;
        if (std::fabs(fLong) > longGrip) {
            // Spinning or locked: the tread slips and passes no more than its grip.
            slip = (std::fabs(fLong) - longGrip) / std::max(load, 1.f);
            fLong = std::copysign(longGrip, fLong);
        }
        // Both directions share one grip.
        const float lx = longGrip > 0 ? fLong / longGrip : 0, ly = latGrip > 0 ? fLat / latGrip : 0;
        // Full use both ways gives 1.41, so each force is cut to about 0.71 of its limit and their
        // ratio is kept.
        const float use = std::sqrt(lx * lx + ly * ly);
        if (use > 1) {
            fLong /= use;
            fLat /= use;
        }

        const vec3 suspension = c.up * load;
        const vec3 tyre = fwd * fLong + side * fLat;
        // Raising this point towards the height of the centre of mass shortens the tyre force's
        // lever, so cornering and braking tilt the body less. The suspension force still acts at
        // the contact.
        const vec3 at = c.point + c.up * Sane(wheel.forceAppPointDistance, 0, 10) - G(com);
        rb.applyForce(B(suspension), B(c.point - G(com)));
        rb.applyForce(B(tyre), B(at));

        const float spin = vLong / radius + (slip > 0 ? std::copysign(slip, fDrive) : 0);
        s.rpm = spin * 60 / (2 * 3.14159265f);
        s.spinAngle = std::fmod(s.spinAngle + spin * dt * kRadToDeg, 360.f);
        s.hit.point = c.point;
        s.hit.normal = c.normal;
        s.hit.forwardDir = fwd;
        s.hit.sidewaysDir = side;
        s.hit.force = load;
        s.hit.forwardSlip = slip;
        // This is a speed across the tread, whereas forwardSlip is excess force divided by load.
        s.hit.sidewaysSlip = vLat;
        s.hit.collider = c.ground;
    }
    // Takes each wheel without a contact this step, disabled ones included.
    for (WheelCollider* wheel : rec.wheels) {
        WheelCollider::State& s = wheel->state;
        if (s.grounded &&
            std::any_of(grounded.begin(), grounded.end(), [&](auto& c) { return c.wheel == wheel; }))
            continue;
        // In the air the wheel spins up under the engine and slows under its brake and damping.
        const float radius = Sane(wheel->radius, 0.01f, 100);
        // A solid disc: 20 kg at radius 0.4 gives 1.6. The floor keeps the divisions below finite.
        const float inertia = std::max(0.5f * Sane(wheel->mass, 0.1f, 1e5f) * radius * radius, 1e-3f);
        // Starts from the last step's rpm, so a wheel leaving the ground keeps its spin.
        float omega = s.rpm * 2 * 3.14159265f / 60;
        omega += Sane(wheel->motorTorque, -1e7f, 1e7f) / inertia * dt;
        const float slow =
            (Sane(wheel->brakeTorque, 0, 1e7f) + Sane(wheel->wheelDampingRate, 0, 1e5f)) / inertia * dt;
        // The slowing stops at rest instead of reversing the wheel: 5 less 8 gives 0, not -3.
        omega = std::fabs(omega) <= slow ? 0 : omega - std::copysign(slow, omega);
        s.rpm = omega * 60 / (2 * 3.14159265f);
        s.spinAngle = std::fmod(s.spinAngle + omega * dt * kRadToDeg, 360.f);
        s.sprungMass = 0;
    }
}

}  // namespace bullet
}  // namespace ct
