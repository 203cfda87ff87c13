// Casts, overlaps and the character controller's sliding move.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "backend/physics/bullet_physics.h"
#include "platform/core/application.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {
namespace bullet {

namespace {

btVector3 B(vec3 v) { return {v.x, v.y, v.z}; }
vec3 G(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

/// Casts go no further than this, metres: longer rays lose the precision of their hits.
constexpr float kMaxCast = 100000;

// The user pointer is null for an object whose collider was removed but which still waits in
// Bullet's world, so callers must test the result before using it.
Obj* ObjOfProxy(btBroadphaseProxy* p) {
    return static_cast<Obj*>(static_cast<btCollisionObject*>(p->m_clientObject)->getUserPointer());
}

/// Which objects a query may meet: a test that the query borrows for its length, named where the
/// query is made (a temporary would not bind), and called with no allocation or copy.
class PassRef {
public:
    // The constraint keeps this constructor from taking a PassRef. Without it, copying a non-const
    // PassRef would prefer this template to the copy constructor, and the new one would point at
    // the old one, often a parameter about to go out of scope, and not at the test.
    template <class F>
    requires(!std::is_same_v<std::remove_cv_t<F>, PassRef>)
        PassRef(F& test)  // NOLINT: made from the test itself
        : test_(&test), call_([](const void* t, const Obj& o) { return (*static_cast<const F*>(t))(o); }) {}
    bool operator()(const Obj& o) const { return call_(test_, o); }

private:
    // The test's type is erased here. The captureless lambda in call_ was made for that type and
    // casts the pointer back, so the two members must come from the same constructor call.
    const void* test_;
    bool (*call_)(const void*, const Obj&);
};

// Bullet hands over a result only when it is no further than the closest so far, so the child
// index written last belongs to the hit that the base class ends up with. The needsCollision
// override replaces Bullet's own group and mask test with the query's.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& a, const btVector3& b, PassRef pass)
        : ClosestRayResultCallback(a, b), pass_(pass) {
        m_flags |= kPreciseRays;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        Obj* o = ObjOfProxy(p);
        return o && pass_(*o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a convex child of a compound Bullet reports the child's index in this field. With no
        // shape info there is no index, and -1 stands for that.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;
    PassRef pass_;
};

// Gathers each result along the ray, in the order Bullet's walk meets them, which is not by
// distance. The caller has to sort. One mesh can add several hits, one for each triangle crossed.
struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(PassRef pass) : pass_(pass) { m_flags |= kPreciseRays; }
    bool needsCollision(btBroadphaseProxy* p) const override {
        Obj* o = ObjOfProxy(p);
        return o && pass_(*o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                        r.m_hitFraction, n});
        return m_closestHitFraction;  // keep going to the end of the ray
    }
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    PassRef pass_;
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& a, const btVector3& b, PassRef pass)
        : ClosestConvexResultCallback(a, b), pass_(pass) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        Obj* o = ObjOfProxy(p);
        return o && pass_(*o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;
    PassRef pass_;
};

// Collects the distinct colliders that a probe touches, in the order first met. One pair can
// report several contact points, so a collider already in the list is passed over.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, PassRef pass) : probe_(probe), pass_(pass) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        Obj* o = ObjOfProxy(p);
        return o && pass_(*o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet may also report points where the shapes are near but still apart, which have a
        // positive distance. Exactly touching, at distance 0, counts as an overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may put either object of the pair first, so the probe's side has to be found
        // before the other side's object and child index are read.
        const bool firstIsProbe = w0->getCollisionObject() == probe_;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* o = static_cast<Obj*>(other->getUserPointer());
        if (!o) return 0;
        // For a compound the index is the child's, taken from the outermost wrapper.
        Collider* c = o->ColliderAt(firstIsProbe ? i1 : i0);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    const btCollisionObject* probe_;
    PassRef pass_;
    std::vector<Collider*> found;
};

/// The deepest overlap of a probe, and the way out of it.
struct Push : btCollisionWorld::ContactResultCallback {
    Push(const btCollisionObject* probe, PassRef pass) : probe_(probe), pass_(pass) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        Obj* o = ObjOfProxy(p);
        return o && pass_(*o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // The distance is negative in an overlap: -0.05 becomes a depth of 0.05. As depth starts
        // at 0, points that only touch or lie apart never replace the normal.
        const float d = -cp.getDistance();
        if (d > depth) {
            depth = d;
            // Bullet's normal points from the second object to the first.
            normal = G(cp.m_normalWorldOnB) * (w0->getCollisionObject() == probe_ ? 1.f : -1.f);
        }
        return 0;
    }
    const btCollisionObject* probe_;
    PassRef pass_;
    float depth = 0;
    vec3 normal{0, 1, 0};
};

}  // namespace

// The test for the casts and overlaps that take a layer mask. The layer is cut to 0..31 because a
// shift by 32 or more is undefined: layer 8 passes with a mask of 1 << 8, and layer 33 would be
// tested against bit 1.
bool BulletPhysics::Passes(const Obj& o, uint32_t mask, bool hitTriggers) const {
    if (o.kind == Obj::Body && o.noCollide) return false;
    if (!((mask >> (o.layer & 31)) & 1u)) return false;
    if (o.kind == Obj::Trigger && !hitTriggers) return false;
    return true;
}

// The test for solids moving through the world, used by the character and by fast bodies. It goes
// by the table of colliding layers in the settings, where Passes goes by a mask from the caller.
bool BulletPhysics::Blocks(const Obj& self, const Obj& o) const {
    if (&o == &self || o.kind == Obj::Trigger || (o.kind == Obj::Body && o.noCollide)) return false;
    return settings_.LayersCollide(self.layer, o.layer);
}

RaycastHit BulletPhysics::MakeHit(const Obj& o, int child, vec3 point, vec3 normal, float distance) const {
    RaycastHit h;
    h.point = point;
    // A zero normal is left as it is, since normalizing it would divide by zero and give NaN.
    h.normal = glm::length(normal) > 0 ? glm::normalize(normal) : normal;
    h.distance = distance;
    h.collider = o.ColliderAt(child);
    return h;
}

// The direction is expected to have unit length: the ray ends at origin + direction * len, and the
// distance is the hit fraction times len, so a fraction of 0.3 on a 50 m ray gives 15. The caller
// may pass a null hit when only the answer matters.
bool BulletPhysics::Raycast(vec3 origin, vec3 direction, float maxDistance, uint32_t mask, bool hitTriggers,
                            RaycastHit* hit) {
    if (structureDirty_) Refresh();
    // The cap also makes an infinite maxDistance usable: infinity times a zero component of the
    // direction would be NaN.
    const float len = std::min(maxDistance, kMaxCast);
    const btVector3 from = B(origin), to = B(origin + direction * len);
    const auto pass = [&](const Obj& o) { return Passes(o, mask, hitTriggers); };
    ClosestRay cb(from, to, pass);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    // The object cannot be null here, because needsCollision turns away those without a record.
    const Obj* o = ObjOf(cb.m_collisionObject);
    if (hit)
        *hit = MakeHit(*o, cb.child, G(cb.m_hitPointWorld), G(cb.m_hitNormalWorld),
                       cb.m_closestHitFraction * len);
    return true;
}

std::vector<RaycastHit> BulletPhysics::RaycastAll(vec3 origin, vec3 direction, float maxDistance,
                                                  uint32_t mask, bool hitTriggers) {
    if (structureDirty_) Refresh();
    const float len = std::min(maxDistance, kMaxCast);
    const btVector3 from = B(origin), to = B(origin + direction * len);
    const auto pass = [&](const Obj& o) { return Passes(o, mask, hitTriggers); };
    AllRays cb(pass);
    world_->rayTest(from, to, cb);
    // Hits at the same fraction keep the order in which Bullet reported them, so equal distances
    // do not shuffle the result.
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](auto& a, auto& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> out;
    for (auto& h : cb.hits) {
        const Obj* o = ObjOf(h.object);
        out.push_back(
            MakeHit(*o, h.child, origin + direction * (h.fraction * len), G(h.normal), h.fraction * len));
    }
    return out;
}

// The distance reported is how far the sphere's centre travels, not how far the hit point lies
// from the origin. A sphere of radius 0.5 cast straight at a wall 10 m away reports about 9.5,
// while its point lies on the wall.
bool BulletPhysics::SphereCast(vec3 origin, float radius, vec3 direction, float maxDistance, uint32_t mask,
                               bool hitTriggers, RaycastHit* hit) {
    if (structureDirty_) Refresh();
    const float len = std::min(maxDistance, kMaxCast);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), B(origin));
    const btTransform to(btQuaternion::getIdentity(), B(origin + direction * len));
    const auto pass = [&](const Obj& o) { return Passes(o, mask, hitTriggers); };
    ClosestSweep cb(from.getOrigin(), to.getOrigin(), pass);
    world_->convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return false;
    const Obj* o = ObjOf(cb.m_hitCollisionObject);
    if (hit)
        *hit = MakeHit(*o, cb.child, G(cb.m_hitPointWorld), G(cb.m_hitNormalWorld),
                       cb.m_closestHitFraction * len);
    return true;
}

std::vector<Collider*> BulletPhysics::OverlapSphere(vec3 centre, float radius, uint32_t mask,
                                                    bool hitTriggers) {
    if (structureDirty_) Refresh();
    // A zero or negative radius becomes a tiny sphere, so the call acts as a point test and Bullet
    // never gets a degenerate shape.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world. contactTest needs only its shape and transform, so
    // both can live on the stack for this call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), B(centre)));
    const auto pass = [&](const Obj& o) { return Passes(o, mask, hitTriggers); };
    Overlaps cb(&probe, pass);
    world_->contactTest(&probe, cb);
    return cb.found;
}

std::vector<Collider*> BulletPhysics::OverlapBox(vec3 centre, vec3 halfExtents, quat rotation, uint32_t mask,
                                                 bool hitTriggers) {
    if (structureDirty_) Refresh();
    btBoxShape box(B(glm::max(halfExtents, vec3(1e-4f))));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    // btQuaternion takes x, y, z, w, with w last, unlike the quat constructor, which takes w
    // first.
    probe.setWorldTransform(
        btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), B(centre)));
    const auto pass = [&](const Obj& o) { return Passes(o, mask, hitTriggers); };
    Overlaps cb(&probe, pass);
    world_->contactTest(&probe, cb);
    return cb.found;
}

// Works on the result of a finished step: it sweeps from the centre of mass kept in stepFrom to
// where the body is now, and moves the body back if something stood in between.
void BulletPhysics::ClampFastBodies() {
    for (auto& rp : bodies_) {
        BodyRec& rec = *rp;
        if (rec.ccd != CollisionDetectionMode::Continuous || !rec.obj.dynamic() || !rec.obj.inWorld) continue;
        btRigidBody& rb = *rec.obj.rb;
        const float threshold = rb.getCcdMotionThreshold();
        const vec3 to = G(rb.getCenterOfMassPosition());
        const vec3 motion = to - rec.stepFrom;
        const float length = glm::length(motion);
        // With a threshold of 0.5 m and a step of 0.02 s, a body at 40 m/s moves 0.8 m and is
        // checked, while one at 20 m/s moves 0.4 m and is passed by. Going on only with a positive
        // length also keeps the division by it below valid.
        if (threshold <= 0 || length <= threshold) continue;
        // A sphere inside the body, swept along the step's motion. It sits in the middle of the body's
        // bounds, which need not be where the mass is: a car's centre of mass may lie low between its
        // wheels, where a sphere would catch on every kerb and ramp that the wheels ride over.
        btVector3 lo, hi;
        // Bullet's body origin is the centre of mass, so the middle of these local bounds is an
        // offset from it. The offset is turned by the rotation at the end of the step and used at
        // both ends, which makes the sweep a pure translation.
        rec.obj.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const vec3 middle = G(rb.getWorldTransform().getBasis() * ((lo + hi) * 0.5f));
        btSphereShape probe(rb.getCcdSweptSphereRadius());
        const btTransform a(btQuaternion::getIdentity(), B(rec.stepFrom + middle)),
            b(btQuaternion::getIdentity(), B(to + middle));
        const Obj* self = &rec.obj;
        const auto pass = [&](const Obj& o) { return o.body != &rec && Blocks(*self, o); };
        ClosestSweep cb(a.getOrigin(), b.getOrigin(), pass);
        world_->convexSweepTest(&probe, a, b, cb, 0);
        if (!cb.hasHit()) continue;
        const vec3 n = glm::normalize(G(cb.m_hitNormalWorld));
        // The sphere and the centre of mass move by the same vector, so the sphere's fraction
        // applies to the body too. The body is left 1 cm short along its path: for a motion of 2 m
        // hit at 0.4 it stops 0.79 m from the start.
        const vec3 stop = rec.stepFrom + motion * cb.m_closestHitFraction - motion / length * 0.01f;
        btTransform x = rb.getWorldTransform();
        x.setOrigin(B(stop));
        rb.setWorldTransform(x);
        // What drove it into the surface is spent there; the contact takes it from here.
        const vec3 v = G(rb.getLinearVelocity());
        const float into = glm::dot(v, n);
        // Only the part of the velocity going into the surface is removed. With v = (10, -3, 0)
        // and n = (0, 1, 0), into is -3 and (10, 0, 0) remains. A body already leaving the surface
        // keeps its speed.
        if (into < 0) rb.setLinearVelocity(B(v - n * into));
    }
}

// ---- Character controller ---------------------------------------------------------------------------

bool BulletPhysics::Sweep(const Obj& self, const btConvexShape& shape, vec3 from, vec3 to, float& fraction,
                          vec3& normal, vec3& point, const btCollisionObject*& hitObject, int& child) const {
    // So short a motion gives no usable direction to cast in and counts as free. The output
    // arguments are written only when the result is true.
    if (glm::length(to - from) < 1e-7f) return false;
    const btTransform a(btQuaternion::getIdentity(), B(from)), b(btQuaternion::getIdentity(), B(to));
    const auto pass = [&](const Obj& o) { return Blocks(self, o); };
    ClosestSweep cb(a.getOrigin(), b.getOrigin(), pass);
    world_->convexSweepTest(&shape, a, b, cb, 0);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = glm::normalize(G(cb.m_hitNormalWorld));
    point = G(cb.m_hitPointWorld);
    hitObject = cb.m_hitCollisionObject;
    child = cb.child;
    return true;
}

// Works on the capsule's centre in world space: push out of overlaps, try the move with a step up,
// perhaps try again without it, then write the transform and the Bullet object, and last of all
// call the hooks. The capsule is kept upright whatever the transform's rotation.
int BulletPhysics::MoveCharacter(CharacterController& cc, vec3 motion) {
    if (structureDirty_) Refresh();
    auto it = colliderIndex_.find(&cc);
    // The controller may have no object of its own yet even when the structure is not marked as
    // changed, so one refresh is made before giving up on it.
    if (it == colliderIndex_.end() || !it->second->own) {
        Refresh();
        it = colliderIndex_.find(&cc);
    }
    Transform& t = cc.transform();
    // Still without an object there is nothing to sweep, so the motion is applied whole and no
    // contact is reported.
    if (it == colliderIndex_.end() || !it->second->own) {
        t.SetPosition(t.position() + motion);
        return kCollidedNone;
    }
    ColliderRec& rec = *it->second;
    Obj& self = *rec.own;
    // A motion below the minimum leaves the controller where it is and returns the flags it
    // already has. With a minimum of 0 even a zero motion goes on, so an overlapping capsule is
    // still pushed out.
    if (glm::length(motion) < std::max(cc.minMoveDistance, 0.f)) return cc.collisionFlags();
    auto* shape = static_cast<btConvexShape*>(rec.shape.get());
    const vec3 offset = t.rotation() * rec.desc.offset;
    const vec3 start = t.position() + offset;
    vec3 pos = start;
    const float skin = std::max(cc.skinWidth, 0.001f);
    const float halfHeight = rec.desc.dims.y * 0.5f;
    // A surface can be stood on when its normal's y is at least this: a limit of 45 degrees gives
    // about 0.707, and steeper ground has a smaller y.
    const float cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.f, 90.f) * kDegToRad);
    struct Touch {
        const btCollisionObject* object;
        int child;
        vec3 point, normal, dir;
        float length;
    };
    std::vector<Touch> touches;
    int flags = kCollidedNone;

    // Moves the capsule along `delta`, ending `skin` short of what it meets. The cast reaches `skin`
    // further, so a surface within the skin counts as met.
    auto slide = [&](vec3 delta, vec3& normal) -> bool {
        const float len = glm::length(delta);
        if (len < 1e-7f) return false;
        const vec3 dir = delta / len;
        float f;
        vec3 p;
        const btCollisionObject* o = nullptr;
        int child = -1;
        if (!Sweep(self, *shape, pos, pos + dir * (len + skin), f, normal, p, o, child)) {
            pos += delta;
            return false;
        }
        // For a delta of 1 m and a skin of 0.08, a hit at f = 0.5 lies 0.54 along the cast, so the
        // capsule advances 0.46. When the surface is already within the skin the difference is
        // negative, and the clamp keeps the capsule from moving backwards.
        pos += dir * std::max(0.f, f * (len + skin) - skin);
        // The length kept is the one asked for in this slide, not the distance covered.
        touches.push_back({o, child, p, normal, dir, len});
        return true;
    };

    // Out of whatever it overlaps first (it was placed there, or something moved into it): casts
    // that start inside a surface pass through it.
    for (int i = 0; i < 4; ++i) {
        // contactTest reads the pose from the object itself, so the object has to follow pos
        // before each try.
        self.rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), B(pos)));
        const auto pass = [&](const Obj& o) { return Blocks(self, o); };
        Push push(self.rb.get(), pass);
        world_->contactTest(self.rb.get(), push);
        if (push.depth <= 1e-4f) break;
        // Only the deepest overlap is resolved in a pass, as leaving one surface may press into
        // another, hence the few passes. Half a skin is added for clearance: a depth of 0.1 with a
        // skin of 0.08 moves the capsule 0.14.
        pos += push.normal * (push.depth + skin * 0.5f);
    }
    // The attempts start here and not at the original position, so the push out of an overlap is
    // never counted as height climbed.
    const vec3 from = pos;

    const vec3 horizontal(motion.x, 0, motion.z);
    const float stepOffset = std::max(cc.stepOffset, 0.f);
    auto attempt = [&](bool stepping) {
        // Each attempt starts afresh, so a second one discards the position, touches and flags of
        // the first, and hooks hear only of the move that was kept.
        pos = from;
        touches.clear();
        flags = kCollidedNone;
        vec3 n;
        // Up: the step's height and any upward motion.
        const float lift = (stepping ? stepOffset : 0) + std::max(motion.y, 0.f);
        // A ceiling that merely cuts the step's lift short does not set the flag; only a motion
        // that itself goes up can.
        if (slide(vec3(0, lift, 0), n) && motion.y > 0) flags |= kCollidedAbove;
        // This may be less than the lift when something is overhead. The way down uses the height
        // really gained, so the step adds no fall of its own.
        const float climbed = pos.y - from.y;
        // Along: slide on walls, up to four bends.
        vec3 rest = horizontal;
        for (int i = 0; i < 4 && glm::length(rest) > 1e-6f; ++i) {
            const vec3 before = pos;
            if (!slide(rest, n)) break;
            const float remaining = std::max(glm::length(rest) - glm::length(pos - before), 0.f);
            const vec3 left = glm::normalize(rest) * remaining;
            if (n.y < cosSlope) {
                flags |= kCollidedSides;
                n.y = 0;  // a wall or a too-steep slope: slide along it, never up it
                // A surface facing straight down has nothing left once its y is dropped, so there
                // is no direction to slide in and the move along ends.
                if (glm::length(n) < 1e-6f) break;
                n = glm::normalize(n);
            }
            // Takes away the part that goes into the surface. For left = (1, 0, 0) and a wall
            // normal of (-0.707, 0, 0.707) it leaves (0.5, 0, 0.5). On a slope that can be walked
            // the normal keeps its y, so the rest of the move climbs along the slope.
            rest = left - n * glm::dot(left, n);
        }
        // Down: back over the step and any downward motion.
        if (slide(vec3(0, -(climbed + std::max(-motion.y, 0.f)), 0), n)) {
            // The edge of a step is round under the capsule; it is ground when it is no higher than a step.
            const float foot = from.y - halfHeight;
            // With a step of 0.3 and a skin of 0.08, a contact up to 0.38 above the starting foot
            // counts as ground, even if its normal is too steep.
            const bool edge = touches.back().point.y - foot <= stepOffset + skin;
            flags |= n.y >= cosSlope || edge ? kCollidedBelow : kCollidedSides;
        }
        return pos.y - from.y;
    };
    const bool walking = glm::length(horizontal) > 1e-6f;
    // The step is tried only when there is horizontal motion, since otherwise the lift would just
    // be undone on the way down.
    const float rise = attempt(walking && stepOffset > 0);
    // Higher than a step, or onto an edge it cannot stand on: the move is made without the step.
    if (walking && stepOffset > 0 &&
        (rise > stepOffset + 1e-4f + std::max(motion.y, 0.f) || !(flags & kCollidedBelow)))
        attempt(false);
    t.SetPosition(pos - offset);
    self.lastPos = t.position();
    self.lastRot = t.rotation();
    // The matrix remembered from the last push predates this move, so it must not be taken as a
    // sign that the object has kept still.
    self.pushedKnown = false;
    // The overlap passes left the object at a trial position. Its final pose and its box in the
    // pair search are set now, so that queries made by the hooks below find it where it ended.
    self.rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), B(pos)));
    UpdateBox(*self.rb);

    // What was touched hears of it after the move, on the controller's object.
    Ref<CharacterController> ref(&cc);
    World& world = Application::Current().world();
    for (const Touch& touch : touches) {
        // Read again for each touch, since a hook called for an earlier one may have destroyed the
        // controller.
        CharacterController* c = ref.get();
        if (!c) break;
        const Obj* o = ObjOf(touch.object);
        ControllerHit hit;
        hit.controller = c;
        hit.collider = o ? o->ColliderAt(touch.child) : nullptr;
        if (!hit.collider) continue;
        hit.gameObject = &hit.collider->gameObject();
        hit.transform = &hit.collider->transform();
        hit.rigidbody = hit.collider->attachedRigidbody();
        hit.point = touch.point;
        hit.normal = touch.normal;
        hit.moveDirection = touch.dir;
        hit.moveLength = touch.length;
        // The components are copied into references first, because a hook may add or remove
        // components while the list is being walked. One destroyed on the way reads as null and is
        // skipped.
        std::vector<Ref<Component>> comps;
        for (auto& comp : c->gameObject().components()) comps.emplace_back(comp.get());
        for (auto& rc : comps)
            if (Component* comp = rc.get())
                world.Guard(*comp, "controller hit", [&] { Hooks::ControllerHit(*comp, hit); });
    }
    return flags;
}

}  // namespace bullet
}  // namespace ct
