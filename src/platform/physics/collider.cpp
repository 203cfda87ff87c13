/*
 * Connects collider components to the physics engine: enabling one adds it, disabling removes it,
 * and ray queries and character moves run through the engine of the current PhysicsWorld. Triangle
 * sets are checked in full before a mesh collider takes them and raises its revision. A character
 * keeps the contact flags of its last move, which SimpleMove reads to decide whether falling speed
 * builds up or starts over. A wheel turns its stored state into a ground contact and a pose.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {

CT_COMPONENT(Collider);
CT_COMPONENT(BoxCollider, Collider);
CT_COMPONENT(SphereCollider, Collider);
CT_COMPONENT(CapsuleCollider, Collider);
CT_COMPONENT(MeshCollider, Collider);
CT_COMPONENT(CharacterController, Collider);
CT_COMPONENT(WheelCollider, Collider);

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->engine().Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->engine().Remove(*this);
}

// Finds the nearest active and enabled body on this object or its ancestors. The answer is cached
// and holds as long as the world's structure revision, the transform and the transform's change
// count all stay the same.
Rigidbody* Collider::attachedRigidbody() const {
    const uint64_t revision = Application::Current().world().structureRevision();
    Transform& self = transform();
    // A null answer is cached too, so a collider without a body does not walk up its parents on
    // every call.
    if (revision == attachedRevision_ && &self == attachedFrom_ && self.changeCount() == attachedChanges_)
        return attached_.get();
    Rigidbody* found = nullptr;
    // The walk starts at the collider's own object, so a body there wins over one on a parent; a
    // disabled body is passed over and the search goes on upwards.
    for (Transform* t = &self; t && !found; t = t->parent())
        if (auto* b = t->gameObject().GetComponent<Rigidbody>(); b && b->isActiveAndEnabled()) found = b;
    attached_ = found;
    attachedRevision_ = revision;
    attachedFrom_ = &self;
    self.localToWorld();  // a stale matrix would not count the next change of parent above
    attachedChanges_ = self.changeCount();
    return found;
}

// Other colliders in front do not block the ray, because their hits are skipped. The direction is
// normalized, so its length does not stretch `maxDistance`, and `hit` is written only when the
// result is true.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return false;
    // Every hit along the ray, trigger or not, then the first one on this collider.
    for (const RaycastHit& h :
         w->engine().RaycastAll(ray.origin, glm::normalize(ray.direction), maxDistance, kAllLayers, true))
        if (h.collider == this) {
            hit = h;
            return true;
        }
    return false;
}

// Clamps the point in the object's own space, where the box is aligned with the axes, and turns
// the result back to world space. A point already inside comes back as it was, apart from
// rounding.
vec3 Collider::ClosestPointOnBounds(vec3 worldPoint) const {
    // The bounds of the shape as an oriented box in the object's space.
    vec3 centre{0}, half{0.5f};
    if (auto* b = dynamic_cast<const BoxCollider*>(this)) {
        centre = b->center;
        // The absolute value keeps the clamp's lower limit below its upper one when a size is
        // negative.
        half = glm::abs(b->size) * 0.5f;
    } else if (auto* s = dynamic_cast<const SphereCollider*>(this)) {
        centre = s->center;
        half = vec3(s->radius);
    } else if (auto* c = dynamic_cast<const CapsuleCollider*>(this)) {
        centre = c->center;
        half = vec3(c->radius);
        // Along its axis a capsule reaches half its height, but at least its radius: radius 0.5
        // with height 2 gives 1, with height 0.6 gives 0.5. A direction outside 0 to 2 is brought
        // into range, since it indexes the vector.
        half[std::clamp(c->direction, 0, 2)] = std::max(c->radius, c->height * 0.5f);
    } else if (auto* cc = dynamic_cast<const CharacterController*>(this)) {
        centre = cc->center;
        // A character's capsule has no direction setting and stands along the local y axis.
        half = vec3(cc->radius, std::max(cc->radius, cc->height * 0.5f), cc->radius);
    }
    // With centre (0, 1, 0) and half 1 on each axis, local point (3, 1, 0) becomes (3, 0, 0), is
    // clamped to (1, 0, 0) and goes back as (1, 1, 0).
    vec3 local = transform().InverseTransformPoint(worldPoint) - centre;
    local = glm::clamp(local, -half, half);
    return transform().TransformPoint(local + centre);
}

void Collider::Describe(Type<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger).Field("material", &Collider::material);
}

void BoxCollider::Describe(Type<BoxCollider>& type) {
    type.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(Type<SphereCollider>& type) {
    type.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(Type<CapsuleCollider>& type) {
    type.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

// Wraps loose lists into a shared set and leaves all checking to the other overload.
void MeshCollider::SetTriangles(std::vector<vec3> positions, std::vector<uint32_t> indices) {
    auto triangles = std::make_shared<SharedTriangles>();
    triangles->positions = std::move(positions);
    triangles->indices = std::move(indices);
    SetTriangles(std::shared_ptr<const SharedTriangles>(std::move(triangles)));
}

// Every check comes before the set is stored, so a refused one leaves the former triangles and
// revision in place. The accepted set is shared, not copied.
void MeshCollider::SetTriangles(std::shared_ptr<const SharedTriangles> triangles) {
    if (!triangles) {
        Log::Error("MeshCollider {}: no triangles", name());
        return;
    }
    const auto& positions = triangles->positions;
    const auto& indices = triangles->indices;
    for (vec3 p : positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            Log::Error("MeshCollider {}: a point that is not a number; the triangles are refused", name());
            return;
        }
    if (indices.size() % 3 != 0) {
        Log::Error("MeshCollider {}: {} indices do not make whole triangles", name(), indices.size());
        return;
    }
    // With 4 points, 3 is the highest index allowed.
    for (uint32_t i : indices)
        if (i >= positions.size()) {
            Log::Error("MeshCollider {}: index {} is past the {} points", name(), i, positions.size());
            return;
        }
    triangles_ = std::move(triangles);
    // Counts each accepted set, even the same one given again.
    ++revision_;
}

const std::vector<vec3>& MeshCollider::positions() const {
    // Static, so the returned reference stays valid while there are no triangles.
    static const std::vector<vec3> none;
    return triangles_ ? triangles_->positions : none;
}

const std::vector<uint32_t>& MeshCollider::indices() const {
    static const std::vector<uint32_t> none;
    return triangles_ ? triangles_->indices : none;
}

void MeshCollider::Describe(Type<MeshCollider>& type) { type.Field("convex", &MeshCollider::convex); }

// ---- Character controller --------------------------------------------------------------------------

int CharacterController::Move(vec3 motion) {
    // Infinity or NaN would spread into the position, so the move is dropped and the flags of the
    // last move are returned.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Error("CharacterController {}: a move that is not a number", name());
        return collisionFlags_;
    }
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !isActiveAndEnabled()) {
        // With no physics world, or while the component is inactive, the whole motion is applied
        // with nothing to stop it, and no contact is reported.
        transform().SetPosition(transform().position() + motion);
        return collisionFlags_ = kCollidedNone;
    }
    // Taken before the move, so velocity measures the way really covered, not the way asked for:
    // 0.1 m asked but 0.04 m covered in 0.02 s gives 2 m/s.
    const vec3 before = transform().position();
    collisionFlags_ = w->engine().MoveCharacter(*this, motion);
    const float dt = Time::Delta();
    // A frame time of zero gives zero velocity instead of a division by zero.
    velocity_ = dt > 0 ? (transform().position() - before) / dt : vec3(0);
    return collisionFlags_;
}

bool CharacterController::SimpleMove(vec3 speed) {
    const float dt = Time::Delta();
    // Grounded here means after the previous move. In the air gravity adds up: at -10 and frames
    // of 0.02 s, the fall speed goes -0.2, then -0.4 m/s.
    fallSpeed_ = isGrounded() ? 0 : fallSpeed_ + Physics::gravity().y * dt;
    // The caller's `speed.y` is ignored in favour of the fall speed, and the product with `dt`
    // turns speed into the distance Move expects.
    Move(vec3(speed.x, fallSpeed_, speed.z) * dt);
    return isGrounded();
}

void CharacterController::Describe(Type<CharacterController>& type) {
    type.Field("center", &CharacterController::center)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance)
        .Field("detectCollisions", &CharacterController::detectCollisions)
        .Method("Move", &CharacterController::Move)
        .Method("SimpleMove", &CharacterController::SimpleMove)
        .Method("isGrounded", &CharacterController::isGrounded);
}

// ---- Wheel -------------------------------------------------------------------------------------------

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // Off the ground, `hit` is left untouched.
    if (!state.grounded) return false;
    hit = state.hit;
    return true;
}

void WheelCollider::GetWorldPose(vec3& position, quat& rotation) const {
    const Transform& t = transform();
    const quat body = t.rotation();
    // The wheel hangs below its centre by the travel not yet compressed: distance 0.3 with
    // compression 0.1 puts it 0.2 lower, and full compression puts it at the centre.
    position = t.TransformPoint(center) - t.up() * (suspensionDistance - state.compression);
    // Applied from right to left: spin about the local x axis, then steering about y, then the
    // body's rotation. With spin and steering swapped, the steering axis would turn with the spin.
    rotation = body * glm::angleAxis(steerAngle * kDegToRad, vec3(0, 1, 0)) *
               glm::angleAxis(state.spinAngle * kDegToRad, vec3(1, 0, 0));
}

void WheelCollider::Describe(Type<WheelCollider>& type) {
    type.Field("center", &WheelCollider::center)
        .Field("radius", &WheelCollider::radius)
        .Field("mass", &WheelCollider::mass)
        .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("spring", &WheelCollider::spring)
        .Field("damper", &WheelCollider::damper)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Method("isGrounded", &WheelCollider::isGrounded)
        .Method("rpm", &WheelCollider::rpm);
}

}  // namespace ct
