#include "backend/physics/bullet_physics.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {
namespace bullet {

namespace {

btVector3 B(vec3 v) { return {v.x, v.y, v.z}; }
vec3 G(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion B(quat q) { return {q.x, q.y, q.z, q.w}; }
quat G(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
btTransform B(vec3 p, quat q) { return btTransform(B(q), B(p)); }

bool Finite(float f) { return std::isfinite(f); }
bool Finite(vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(quat q) { return Finite(q.w) && Finite(q.x) && Finite(q.y) && Finite(q.z); }
float Sane(float v, float fallback, float lo, float hi) {
    return Finite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Two surfaces in contact: the mean friction and the larger bounce.
bool CombineSet = [] {
    gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
        return (a->getFriction() + b->getFriction()) * btScalar(0.5);
    };
    gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
        return std::max(a->getRestitution(), b->getRestitution());
    };
    return true;
}();

constexpr float kPoseSlop = 1e-4f;  // metres: a transform further from its last pose was moved by the game

bool SamePose(vec3 p, quat q, vec3 p2, quat q2) {
    return glm::length(p - p2) < kPoseSlop && std::fabs(glm::dot(q, q2)) > 1 - 1e-7f;
}

std::unique_ptr<PhysicsEngine> MakeEngine(PhysicsSettings& settings) {
    return std::make_unique<BulletPhysics>(settings);
}

// The program's physics is Bullet from the start.
const bool kInstalled = (SetPhysicsEngineFactory(&MakeEngine), true);

/// The order of the list of colliders, which is the order Bullet is told things in.
bool BySlot(const ColliderRec* a, const ColliderRec* b) { return a->slot < b->slot; }

}  // namespace

bool Obj::dynamic() const { return kind == Body && body && !body->body->isKinematic; }

Collider* Obj::ColliderAt(int childIndex) const {
    const ColliderRec* rec = RecAt(childIndex);
    return rec ? rec->collider : nullptr;
}

ColliderRec* Obj::RecAt(int childIndex) const {
    if (kind != Body) return collider;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex];
    return children.empty() ? nullptr : children.front();
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (body->isKinematicObject()) kinematic_.push_back(body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    if (auto it = std::find(kinematic_.begin(), kinematic_.end(), body); it != kinematic_.end()) {
        *it = kinematic_.back();
        kinematic_.pop_back();
    }
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // What the general world does for each of its objects that is kinematic and awake.
    for (btRigidBody* body : kinematic_)
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
}

bool Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<Obj*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<Obj*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return true;  // a query's own object
    if (a->noCollide || b->noCollide) return false;
    if (a->body && a->body == b->body) return false;
    if (!settings.LayersCollide(a->layer, b->layer)) return false;
    if (a->kind == Obj::Trigger || b->kind == Obj::Trigger) return a->hasBody() || b->hasBody();
    if (a->kind == Obj::Character && !b->dynamic()) return false;
    if (b->kind == Obj::Character && !a->dynamic()) return false;
    return a->dynamic() || b->dynamic();
}

/// A pair's news of a step, told once the lists of pairs are in order.
struct BulletPhysics::Event {
    enum Phase { Enter, Stay, Exit } phase;
    PairState pair;
    const ContactPoint* points;  ///< in the list of its step
    Ref<Collider> a, b;
};

BulletPhysics::BulletPhysics(PhysicsSettings& settings) : settings_(settings), filter_(settings) {
    (void)kInstalled;
    (void)CombineSet;
    // The pools of contact manifolds and pair algorithms are made whole up front; a bus level uses a
    // few hundred of each and a city level's first step more than any pool, and past its pool each
    // comes from the heap. These sizes keep some 3 MB less in a level than the library's 4,096.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    triggerMeshFuncs_ = AnswerTriggerSpheresOnMeshesByOverlap(*dispatcher_, *config_);
    oneChildPairFuncs_ = AnswerPairsOfOneChildCompoundsDirectly(*dispatcher_, *config_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    world_->getSolverInfo().m_splitImpulse = true;
    // Boxes are refreshed only for what is awake: a static object that the game moves has its box
    // refreshed when it is placed (PushStatic), and a sleeping body is woken when it is moved.
    world_->setForceUpdateAllAabbs(false);
    gravity_ = settings.gravity;
    world_->setGravity(B(gravity_));
}

BulletPhysics::~BulletPhysics() {
    // Objects leave the world before their shapes and bodies go.
    Settle();
    for (auto& b : bodies_) Extract(b->obj);
    for (auto& c : colliders_)
        if (c && c->own) Extract(*c->own);
}

// ---- Membership -------------------------------------------------------------------------------------

void BulletPhysics::Add(Collider& collider) {
    if (colliderIndex_.count(&collider)) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &collider;
    rec->serial = nextSerial_++;
    rec->slot = colliders_.size();
    colliderIndex_[&collider] = rec.get();
    still_.push_back({&collider, &collider.transform(), &collider.gameObject()});
    colliders_.push_back(std::move(rec));
    structureDirty_ = true;
}

void BulletPhysics::Remove(Collider& collider) {
    auto it = colliderIndex_.find(&collider);
    if (it == colliderIndex_.end()) return;
    ColliderRec& rec = *it->second;
    if (rec.own && rec.own->inWorld && !rec.owner) {
        rec.own->rb->setUserPointer(nullptr);
        leaving_.push_back({std::move(rec.mesh), std::move(rec.shape), std::move(rec.own)});
    } else if (rec.own) {
        Extract(*rec.own);
    }
    if (rec.owner) rec.owner->dirty = true;
    std::erase_if(pairs_.pairs, [&](const PairState& p) { return p.a == &collider || p.b == &collider; });
    if (rec.owner) {
        // The compound still points at the shape: rebuild it without this collider now.
        auto& ch = rec.owner->obj.children;
        ch.erase(std::remove(ch.begin(), ch.end(), &rec), ch.end());
        BodyRec* owner = rec.owner;
        rec.owner = nullptr;
        rec.shape.reset();
        BuildBody(*owner);
    }
    if (rec.awake) awake_[rec.awakeAt] = nullptr;
    if (rec.looked) looked_[rec.lookedAt] = nullptr;
    Unlink(rec);
    colliderIndex_.erase(it);
    still_[rec.slot] = {};
    colliders_[rec.slot].reset();
    ++holes_;
    structureDirty_ = true;
}

void BulletPhysics::CloseHoles() {
    if (holes_ == 0) return;
    std::erase(colliders_, nullptr);
    std::erase_if(still_, [](const StillRec& s) { return s.collider == nullptr; });
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot = i;
    holes_ = 0;
}

void BulletPhysics::Add(Rigidbody& body) {
    if (bodyIndex_.count(&body)) return;
    auto rec = std::make_unique<BodyRec>();
    rec->body = &body;
    rec->serial = nextSerial_++;
    rec->obj.kind = Obj::Body;
    rec->obj.body = rec.get();
    bodyIndex_[&body] = rec.get();
    bodies_.push_back(std::move(rec));
    ++bodiesRevision_;
    structureDirty_ = true;
}

void BulletPhysics::Remove(Rigidbody& body) {
    auto it = bodyIndex_.find(&body);
    if (it == bodyIndex_.end()) return;
    BodyRec& rec = *it->second;
    Extract(rec.obj);
    // Its members in the order of the list of colliders, as a walk of that list would meet them: the
    // order of what Bullet is told stays the same.
    std::vector<ColliderRec*> members = std::move(rec.members);
    std::sort(members.begin(), members.end(), BySlot);
    for (ColliderRec* c : members) {
        if (c->owner == &rec) {
            c->owner = nullptr;
            c->desc = {};  // rebuilt on its own at the next refresh
            c->inputsKnown = false;
            KeepInputs(*c);
            c->shape.reset();
        }
        if (c->own && c->own->body == &rec) {
            c->own->body = nullptr;
            if (c->own->kind == Obj::Trigger) Wake(*c);  // resting now: placed at the next step
        }
        Link(*c);
    }
    rec.obj.children.clear();
    bodyIndex_.erase(it);
    ++bodiesRevision_;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](auto& b) { return b.get() == &rec; }));
    structureDirty_ = true;
}

void BulletPhysics::Link(ColliderRec& rec) {
    BodyRec* const now[2] = {rec.owner, rec.own ? rec.own->body : nullptr};
    for (BodyRec* old : rec.linked)
        if (old && old != now[0] && old != now[1]) std::erase(old->members, &rec);
    for (int i = 0; i < 2; ++i)
        if (now[i] && now[i] != rec.linked[0] && now[i] != rec.linked[1] && (i == 0 || now[1] != now[0]))
            now[i]->members.push_back(&rec);
    rec.linked[0] = now[0];
    rec.linked[1] = now[1];
}

void BulletPhysics::Wake(ColliderRec& rec) {
    if (rec.awake) return;
    rec.awake = true;
    rec.awakeAt = awake_.size();
    awake_.push_back(&rec);
}

void BulletPhysics::Unlink(ColliderRec& rec) {
    for (BodyRec*& b : rec.linked)
        if (b) {
            std::erase(b->members, &rec);
            b = nullptr;
        }
}

void BulletPhysics::Insert(Obj& obj) {
    if (obj.inWorld || !obj.rb) return;
    Settle();
    obj.rb->setUserPointer(&obj);
    // How a collider of its own moves. A static one or a trigger that rides on nothing is placed by
    // the game now and then: it stays out of the simulation's motion (no state saved, no box
    // refreshed each step) and is woken only for the steps after it moved. A trigger on a body and a
    // character move all the time, as kinematic objects. The flags are set while out of the world,
    // where Bullet sorts objects by them.
    if (obj.kind == Obj::Trigger || obj.kind == Obj::Character) {
        int flags = obj.rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (obj.kind == Obj::Character || obj.body) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        obj.rb->setCollisionFlags(flags);
    }
    world_->addRigidBody(obj.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (obj.kind == Obj::Trigger && !obj.body) {
        obj.rb->forceActivationState(ACTIVE_TAG);
        obj.wakeNext = true;  // its first step meets whatever lies in it
        Wake(*obj.collider);
    } else if (obj.kind != Obj::Body && obj.kind != Obj::Static)
        obj.rb->forceActivationState(DISABLE_DEACTIVATION);
    obj.inWorld = true;
}

void BulletPhysics::Extract(Obj& obj) {
    if (!obj.inWorld) return;
    Settle();
    world_->removeRigidBody(obj.rb.get());
    obj.inWorld = false;
}

void BulletPhysics::Settle() {
    if (leaving_.empty()) return;
    const std::vector<Leaving> going = std::move(leaving_);
    leaving_.clear();
    for (const Leaving& l : going) world_->removeRigidBody(l.obj->rb.get());
}

void BulletPhysics::UpdateBox(btRigidBody& rb) {
    Settle();
    world_->updateSingleAabb(&rb);
}

// ---- Shapes -----------------------------------------------------------------------------------------

ShapeDesc BulletPhysics::Describe(ColliderRec& rec) {
    Collider& c = *rec.collider;
    Transform& t = c.transform();
    ShapeDesc d;
    // The scale is a walk to the root: read again only when something on the way has changed.
    if (rec.scaleOf != &t || rec.scaleChanges != t.changeCount()) {
        rec.moved = true;
        rec.relTo = nullptr;
        t.localToWorld();
        rec.scale = t.lossyScale();
        rec.scaleOf = &t;
        rec.scaleChanges = t.changeCount();
    }
    const vec3 s = rec.scale;
    const vec3 as = glm::abs(s);
    d.layer = c.gameObject().layer();
    d.material = c.material;
    if (rec.cls == ColliderRec::Unknown)
        rec.cls = dynamic_cast<WheelCollider*>(&c)         ? ColliderRec::Wheel
                  : dynamic_cast<CharacterController*>(&c) ? ColliderRec::Character
                  : dynamic_cast<BoxCollider*>(&c)         ? ColliderRec::Box
                  : dynamic_cast<SphereCollider*>(&c)      ? ColliderRec::Sphere
                  : dynamic_cast<CapsuleCollider*>(&c)     ? ColliderRec::Capsule
                  : dynamic_cast<MeshCollider*>(&c)        ? ColliderRec::Mesh
                                                           : ColliderRec::Other;
    switch (rec.cls) {
        case ColliderRec::Wheel:
            d.role = ShapeDesc::Wheel;
            return d;
        case ColliderRec::Character: {
            auto* cc = static_cast<CharacterController*>(&c);
            d.role = ShapeDesc::Character;
            d.kind = 2;
            const float r = cc->radius * std::max(as.x, as.z);
            d.dims = {r, std::max(cc->height * as.y, 2 * r), 1};
            d.offset = cc->center * s;
            return d;
        }
        default:
            break;
    }
    d.role = c.isTrigger ? ShapeDesc::Trigger : ShapeDesc::Solid;
    switch (rec.cls) {
        case ColliderRec::Box: {
            auto* b = static_cast<BoxCollider*>(&c);
            d.kind = 0;
            d.dims = glm::abs(b->size * s) * 0.5f;
            d.offset = b->center * s;
            break;
        }
        case ColliderRec::Sphere: {
            auto* sp = static_cast<SphereCollider*>(&c);
            d.kind = 1;
            d.dims = vec3(std::fabs(sp->radius) * std::max({as.x, as.y, as.z}), 0, 0);
            d.offset = sp->center * s;
            break;
        }
        case ColliderRec::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(&c);
            d.kind = 2;
            const int axis = std::clamp(cap->direction, 0, 2);
            const float other = axis == 0   ? std::max(as.y, as.z)
                                : axis == 1 ? std::max(as.x, as.z)
                                            : std::max(as.x, as.y);
            const float r = std::fabs(cap->radius) * other;
            d.dims = vec3(r, std::max(std::fabs(cap->height) * as[axis], 2 * r), static_cast<float>(axis));
            d.offset = cap->center * s;
            break;
        }
        case ColliderRec::Mesh: {
            auto* m = static_cast<MeshCollider*>(&c);
            d.kind = 3;
            d.scale = s;
            d.mesh = m->revision();
            if (m->convex) d.kind = 4;
            break;
        }
        default:
            d.role = ShapeDesc::None;
            return d;
    }
    Rigidbody* body = d.role == ShapeDesc::Solid ? c.attachedRigidbody() : nullptr;
    if (body) {
        auto it = bodyIndex_.find(body);
        if (it != bodyIndex_.end()) {
            BodyRec& owner = *it->second;
            d.owner = owner.serial;
            if (d.kind == 3 && !owner.body->isKinematic) d.kind = 4;  // a moving body collides as a hull
            // From the local values up to the body, so that the result stays exactly the same while
            // the collider keeps still on its body, however the body turns.
            if (rec.relTo != &body->transform()) {
                vec3 p{0};
                quat r{1, 0, 0, 0};
                for (const Transform* x = &t; x && x != &body->transform(); x = x->parent()) {
                    p = x->localPosition() + x->localRotation() * (x->localScale() * p);
                    r = x->localRotation() * r;
                }
                rec.relPos = p * body->transform().lossyScale();
                rec.relRot = r;
                rec.relTo = &body->transform();
            }
            d.relPos = rec.relPos;
            d.relRot = rec.relRot;
        }
    }
    return d;
}

ColliderRec::Inputs BulletPhysics::ReadInputs(const ColliderRec& rec) const {
    const Collider& c = *rec.collider;
    ColliderRec::Inputs in = ReadInputs(c, c.transform(), c.gameObject(), rec.cls,
                                        Application::Current().world().structureRevision(), bodiesRevision_);
    if (rec.owner) in.kinematic = rec.owner->body->isKinematic;
    return in;
}

void BulletPhysics::KeepInputs(const ColliderRec& rec) {
    StillRec& s = still_[rec.slot];
    s.cls = rec.cls;
    s.passable = rec.inputsKnown && !rec.owner;
    s.inputs = rec.inputs;
}

ColliderRec::Inputs BulletPhysics::ReadInputs(const Collider& c, const Transform& t, const GameObject& o,
                                              ColliderRec::Class cls, uint64_t structure, uint64_t bodies) {
    ColliderRec::Inputs in;
    in.transform = &t;
    in.changes = t.changeCount();
    in.layer = o.layer();
    in.isTrigger = c.isTrigger;
    in.material = c.material;
    bool solid = !c.isTrigger;
    switch (cls) {
        case ColliderRec::Character: {
            const auto& cc = static_cast<const CharacterController&>(c);
            in.center = cc.center;
            in.size = vec4(cc.radius, cc.height, 0, 0);
            solid = false;
            break;
        }
        case ColliderRec::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            in.center = b.center;
            in.size = vec4(b.size, 0);
            break;
        }
        case ColliderRec::Sphere: {
            const auto& sp = static_cast<const SphereCollider&>(c);
            in.center = sp.center;
            in.size = vec4(sp.radius, 0, 0, 0);
            break;
        }
        case ColliderRec::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            in.center = cap.center;
            in.size = vec4(cap.radius, cap.height, static_cast<float>(cap.direction), 0);
            break;
        }
        case ColliderRec::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            in.mesh = m.revision();
            in.convex = m.convex;
            break;
        }
        default:
            solid = false;
            break;
    }
    // A solid one becomes part of a body above it when one comes, goes or the hierarchy changes.
    if (solid) {
        in.structure = structure;
        in.bodies = bodies;
    }
    return in;
}

namespace {
/// The shape that shared triangles keep (SharedTriangles::built).
struct SharedMesh {
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;  ///< reads the mesh, so it goes first
};

std::unique_ptr<btTriangleMesh> TriangleMesh(const std::vector<vec3>& pos, const std::vector<uint32_t>& idx) {
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        mesh->addTriangle(B(pos[idx[i]]), B(pos[idx[i + 1]]), B(pos[idx[i + 2]]), false);
    return mesh;
}

std::shared_ptr<SharedMesh> BuildShared(const SharedTriangles& triangles) {
    auto built = std::make_shared<SharedMesh>();
    built->mesh = TriangleMesh(triangles.positions, triangles.indices);
    built->shape = std::make_unique<btBvhTriangleMeshShape>(built->mesh.get(), true);
    return built;
}
}  // namespace

void BulletPhysics::PrepareTriangles(std::span<const SharedTriangles* const> triangles) {
    std::vector<const SharedTriangles*> todo;
    for (const SharedTriangles* t : triangles)
        if (t && !t->built && t->indices.size() >= 3) todo.push_back(t);
    if (todo.empty()) return;
    // Each search tree depends on its own triangles alone, so they are built side by side; only this
    // thread hands them over, once all are done.
    std::vector<std::shared_ptr<SharedMesh>> made(todo.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < todo.size();) made[i] = BuildShared(*todo[i]);
    };
    const size_t helpers = std::min<size_t>({3, std::thread::hardware_concurrency(), todo.size() - 1});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < todo.size(); ++i) todo[i]->built = std::move(made[i]);
}

void BulletPhysics::BuildShape(ColliderRec& rec) {
    rec.shape.reset();
    rec.mesh.reset();
    rec.valid = false;
    const ShapeDesc& d = rec.desc;
    if (d.role == ShapeDesc::None || d.role == ShapeDesc::Wheel) return;  // no shape of its own
    if (!Finite(d.dims) || !Finite(d.offset) || !Finite(d.scale)) return;
    switch (d.kind) {
        case 0:
            rec.shape = std::make_unique<btBoxShape>(B(glm::max(d.dims, vec3(0.001f))));
            break;
        case 1:
            rec.shape = std::make_unique<btSphereShape>(std::max(d.dims.x, 0.001f));
            break;
        case 2: {
            const float r = std::max(d.dims.x, 0.001f);
            const float h = std::max(d.dims.y - 2 * r, 0.f);
            const int axis = static_cast<int>(d.dims.z);
            if (d.role == ShapeDesc::Character || axis == 1)
                rec.shape = std::make_unique<btCapsuleShape>(r, h);
            else if (axis == 0)
                rec.shape = std::make_unique<btCapsuleShapeX>(r, h);
            else
                rec.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            break;
        }
        case 3:
        case 4: {
            auto* m = static_cast<MeshCollider*>(rec.collider);
            const auto& pos = m->positions();
            const auto& idx = m->indices();
            if (idx.size() < 3) return;
            if (d.kind == 4) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (vec3 p : pos) hull->addPoint(B(p), false);
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                hull->setLocalScaling(B(d.scale));
                rec.shape = std::move(hull);
            } else if (d.scale == vec3(1)) {
                // Unscaled triangles keep their shape with them: whoever uses them next (another
                // collider, or the same city built again by a later load) takes the one built here.
                const SharedTriangles& shared = *m->triangles();
                if (!shared.built) shared.built = BuildShared(shared);
                auto built = std::static_pointer_cast<SharedMesh>(shared.built);
                rec.shape = std::shared_ptr<btCollisionShape>(built, built->shape.get());
            } else {
                rec.mesh = TriangleMesh(pos, idx);
                auto tri = std::make_unique<btBvhTriangleMeshShape>(rec.mesh.get(), true);
                tri->setLocalScaling(B(d.scale));
                rec.shape = std::move(tri);
            }
            break;
        }
        default:
            return;
    }
    rec.valid = true;
}

/// A collider that is an object of its own: static, a trigger or a character.
void BulletPhysics::BuildOwn(ColliderRec& rec) {
    if (rec.own) Extract(*rec.own);
    rec.own.reset();
    if (!rec.valid) return;
    auto obj = std::make_unique<Obj>();
    const ShapeDesc& d = rec.desc;
    obj->kind = d.role == ShapeDesc::Trigger     ? Obj::Trigger
                : d.role == ShapeDesc::Character ? Obj::Character
                                                 : Obj::Static;
    obj->collider = &rec;
    obj->layer = d.layer;
    if (Rigidbody* rb = rec.collider->attachedRigidbody())
        if (auto it = bodyIndex_.find(rb); it != bodyIndex_.end()) obj->body = it->second;
    obj->compound = std::make_unique<btCompoundShape>(false, 1);
    const vec3 childOffset = obj->kind == Obj::Character ? vec3(0) : d.offset;
    obj->compound->addChildShape(btTransform(btQuaternion::getIdentity(), B(childOffset)), rec.shape.get());
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, obj->compound.get());
    info.m_friction = Sane(d.material.friction, 0.6f, 0, 100);
    info.m_restitution = Sane(d.material.bounciness, 0, 0, 1);
    info.m_rollingFriction = Sane(d.material.rollingFriction, 0, 0, 100);
    obj->rb = std::make_unique<btRigidBody>(info);
    int flags = obj->rb->getCollisionFlags();
    if (obj->kind == Obj::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (auto* cc = dynamic_cast<CharacterController*>(rec.collider); cc && !cc->detectCollisions)
        obj->noCollide = true;
    obj->rb->setCollisionFlags(flags);
    Transform& t = rec.collider->transform();
    obj->lastPos = t.position();
    obj->lastRot = t.rotation();
    // A character's capsule stands upright whatever its object's rotation.
    if (obj->kind == Obj::Character)
        obj->rb->setWorldTransform(B(obj->lastPos + obj->lastRot * d.offset, quat(1, 0, 0, 0)));
    else
        obj->rb->setWorldTransform(B(obj->lastPos, obj->lastRot));
    obj->rb->setInterpolationWorldTransform(obj->rb->getWorldTransform());
    rec.own = std::move(obj);
    Insert(*rec.own);
}

void BulletPhysics::BuildBody(BodyRec& rec) {
    Extract(rec.obj);
    Rigidbody& body = *rec.body;
    Obj& obj = rec.obj;
    obj.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(obj.children.size()));
    // The centre of mass: given, or the volume-weighted centre of the children.
    if (body.automaticCenterOfMass()) {
        vec3 sum{0};
        float total = 0;
        for (ColliderRec* c : obj.children) {
            btVector3 lo, hi;
            c->shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 e = hi - lo;
            const float v = std::max(e.x() * e.y() * e.z(), 1e-6f);
            sum += (c->desc.relPos + c->desc.relRot * c->desc.offset) * v;
            total += v;
        }
        rec.com = total > 0 ? sum / total : vec3(0);
    } else {
        rec.com = body.centerOfMass();
    }
    for (ColliderRec* c : obj.children) {
        const vec3 p = c->desc.relPos + c->desc.relRot * c->desc.offset - rec.com;
        obj.compound->addChildShape(B(p, c->desc.relRot), c->shape.get());
    }
    obj.noCollide = obj.children.empty();
    btCollisionShape* shape = obj.compound.get();
    if (obj.children.empty()) shape = &placeholder_;  // a body without solid colliders still needs a shape
    const float mass = Sane(body.mass, 1, 1e-4f, 1e9f);
    btVector3 inertia(0, 0, 0);
    if (!body.isKinematic) {
        if (obj.children.empty())
            inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    rec.kinematic = body.isKinematic;
    rec.mass = mass;
    btRigidBody::btRigidBodyConstructionInfo info(body.isKinematic ? 0 : mass, nullptr, shape, inertia);
    if (!obj.children.empty()) {
        const PhysicMaterial& m = obj.children.front()->desc.material;
        info.m_friction = Sane(m.friction, 0.6f, 0, 100);
        info.m_restitution = Sane(m.bounciness, 0, 0, 1);
        info.m_rollingFriction = Sane(m.rollingFriction, 0, 0, 100);
    }
    const vec3 oldVel = obj.rb ? G(obj.rb->getLinearVelocity()) : body.state.velocity;
    const vec3 oldAng = obj.rb ? G(obj.rb->getAngularVelocity()) : body.state.angularVelocity;
    obj.rb = std::make_unique<btRigidBody>(info);
    obj.layer = body.gameObject().layer();
    Transform& t = body.transform();
    obj.lastPos = t.position();
    obj.lastRot = t.rotation();
    obj.rb->setWorldTransform(B(obj.lastPos + obj.lastRot * rec.com, obj.lastRot));
    obj.rb->setInterpolationWorldTransform(obj.rb->getWorldTransform());
    if (!body.isKinematic) {
        obj.rb->setLinearVelocity(B(oldVel));
        obj.rb->setAngularVelocity(B(oldAng));
    }
    const float sleep = Sane(settings_.sleepSpeed, 0.1f, 0, 1e3f);
    obj.rb->setSleepingThresholds(sleep, sleep);
    if (body.isKinematic) {
        obj.rb->setCollisionFlags(obj.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        obj.rb->setActivationState(DISABLE_DEACTIVATION);
    }
    rec.constraints = -1;
    ApplyBodySettings(rec);
    rec.dirty = false;
    Insert(obj);
}

void BulletPhysics::ApplyBodySettings(BodyRec& rec) {
    Rigidbody& body = *rec.body;
    btRigidBody& rb = *rec.obj.rb;
    const float mass = Sane(body.mass, 1, 1e-4f, 1e9f);
    if (!body.isKinematic && mass != rec.mass) {
        rec.mass = mass;
        btVector3 inertia(1, 1, 1);
        if (!rec.obj.children.empty()) rec.obj.compound->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.updateInertiaTensor();
    }
    rb.setDamping(1 - std::exp(-Sane(body.drag, 0, 0, 1e4f)),
                  1 - std::exp(-Sane(body.angularDrag, 0, 0, 1e4f)));
    const vec3 g = body.useGravity ? settings_.gravity : vec3(0);
    if (G(rb.getGravity()) != g) rb.setGravity(B(g));
    if (body.constraints != rec.constraints) {
        const int c = body.constraints;
        rb.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                     c & kFreezePositionZ ? 0 : 1));
        rb.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                      c & kFreezeRotationZ ? 0 : 1));
        rec.constraints = c;
    }
    if (body.collisionDetectionMode != rec.ccd || rb.getCcdMotionThreshold() == 0) {
        rec.ccd = body.collisionDetectionMode;
        if (rec.ccd == CollisionDetectionMode::Continuous && !rec.obj.children.empty()) {
            btVector3 lo, hi;
            rec.obj.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 e = (hi - lo) * 0.5f;
            const float thin = std::max(std::min({e.x(), e.y(), e.z()}), 0.01f);
            rb.setCcdMotionThreshold(thin * 0.5f);
            rb.setCcdSweptSphereRadius(thin * 0.8f);
        } else {
            rb.setCcdMotionThreshold(0);
        }
    }
}

void BulletPhysics::Refresh() {
    CloseHoles();
    if (gravity_ != settings_.gravity && Finite(settings_.gravity)) {
        gravity_ = settings_.gravity;
        world_->setGravity(B(gravity_));
    }
    std::vector<ColliderRec*>& changed = changed_;
    changed.clear();
    moved_.clear();
    const uint64_t structure = Application::Current().world().structureRevision();
    if (structure != stillStructure_) {
        // A transform may have been replaced, and only a change of structure replaces one.
        for (StillRec& s : still_) s.transform = &s.collider->transform();
        stillStructure_ = structure;
    }
    const size_t count = colliders_.size();
    for (size_t i = 0; i < count; ++i) {
        // The parts of the colliders a little way on are fetched while this one is read.
        constexpr size_t kAhead = 8;
        if (i + kAhead < count) {
            const StillRec& next = still_[i + kAhead];
            __builtin_prefetch(next.collider);
            __builtin_prefetch(reinterpret_cast<const char*>(next.collider) + 64);
            __builtin_prefetch(next.transform);
            __builtin_prefetch(reinterpret_cast<const char*>(next.transform) + sizeof(Transform) - 8);
            __builtin_prefetch(next.object);
            __builtin_prefetch(reinterpret_cast<const char*>(next.object) + 64);
        }
        const StillRec& s = still_[i];
        // A passable one's inputs were just read: when they differ, there is no need to read them again.
        if (s.passable &&
            ReadInputs(*s.collider, *s.transform, *s.object, s.cls, structure, bodiesRevision_) == s.inputs)
            continue;
        ColliderRec* c = colliders_[i].get();
        if (!c->looked) {
            c->looked = true;
            c->lookedAt = looked_.size();
            looked_.push_back(c);
        }
        c->moved = false;
        if (!s.passable && c->inputsKnown && ReadInputs(*c) == c->inputs) continue;
        ShapeDesc d = Describe(*c);
        if (d == c->desc && (c->valid || d.role == ShapeDesc::None || d.role == ShapeDesc::Wheel)) {
            if (c->moved) moved_.push_back(c);
            c->inputs = ReadInputs(*c);
            c->inputsKnown = true;
            KeepInputs(*c);
            continue;
        }
        const bool sameShape = c->valid && d.kind == c->desc.kind && d.dims == c->desc.dims &&
                               d.scale == c->desc.scale && d.mesh == c->desc.mesh && d.role == c->desc.role;
        if (c->owner) c->owner->dirty = true;
        c->desc = d;
        if (!sameShape) BuildShape(*c);
        changed.push_back(c);
    }
    for (ColliderRec* c : changed) {
        BodyRec* owner = nullptr;
        if (c->desc.owner)
            for (auto& b : bodies_)
                if (b->serial == c->desc.owner) owner = b.get();
        if (owner) {
            if (c->own) Extract(*c->own);
            c->own.reset();
            owner->dirty = true;
        } else if (c->desc.role == ShapeDesc::Solid || c->desc.role == ShapeDesc::Trigger ||
                   c->desc.role == ShapeDesc::Character) {
            BuildOwn(*c);
        } else if (c->own) {
            Extract(*c->own);
            c->own.reset();
        }
        if (c->owner != owner && c->owner) c->owner->dirty = true;
        c->owner = owner;
        Link(*c);
        // A shape that could not be made is tried again at every step, as its description asks.
        c->inputsKnown = c->valid || c->desc.role == ShapeDesc::None || c->desc.role == ShapeDesc::Wheel;
        if (c->inputsKnown) c->inputs = ReadInputs(*c);
        KeepInputs(*c);
    }
    bool rebuilt = false;
    for (auto& b : bodies_) {
        if (b->body->isKinematic != b->kinematic) b->dirty = true;
        if (b->obj.rb && b->obj.layer != b->body->gameObject().layer()) b->dirty = true;
        if (!b->dirty) continue;
        // Its colliders in the order of the list, as a walk of the list finds them.
        b->obj.children.clear();
        for (ColliderRec* c : b->members)
            if (c->owner == b.get() && c->valid) b->obj.children.push_back(c);
        std::sort(b->obj.children.begin(), b->obj.children.end(), BySlot);
        BuildBody(*b);
        rebuilt = true;
    }
    // Which body each trigger and wheel rides on changes only with the hierarchy, the membership or
    // a collider's description.
    const uint64_t revision = Application::Current().world().structureRevision();
    bool all = structureDirty_ || rebuilt || revision != ridersRevision_;
    ridersRevision_ = revision;
    // Otherwise only colliders that changed, moved or changed parent are looked at.
    std::vector<ColliderRec*>& check = changed;
    check.insert(check.end(), moved_.begin(), moved_.end());
    for (ColliderRec* c : check) {
        if (all || c->desc.role != ShapeDesc::Wheel) continue;
        // A wheel that now turns on another body: the lists of wheels are made anew, in order.
        auto* wheel = static_cast<WheelCollider*>(c->collider);
        Rigidbody* rb = wheel->attachedRigidbody();
        auto it = rb ? bodyIndex_.find(rb) : bodyIndex_.end();
        BodyRec* on = it != bodyIndex_.end() ? it->second : nullptr;
        for (auto& b : bodies_)
            if ((std::find(b->wheels.begin(), b->wheels.end(), wheel) != b->wheels.end()) != (b.get() == on))
                all = true;
    }
    if (!all && check.empty()) return;
    if (all) {
        check.clear();
        for (auto& c : colliders_) check.push_back(c.get());
        for (auto& b : bodies_) b->wheels.clear();
    }
    for (ColliderRec* c : check) {
        if (c->desc.role == ShapeDesc::Wheel) {
            if (!all) continue;  // in its body's list already
            if (Rigidbody* rb = c->collider->attachedRigidbody())
                if (auto it = bodyIndex_.find(rb); it != bodyIndex_.end())
                    it->second->wheels.push_back(static_cast<WheelCollider*>(c->collider));
        } else if (c->own) {
            BodyRec* on = nullptr;
            if (Rigidbody* rb = c->collider->attachedRigidbody())
                if (auto it = bodyIndex_.find(rb); it != bodyIndex_.end()) on = it->second;
            if (c->own->body != on) {
                Extract(*c->own);
                c->own->body = on;
                Link(*c);
                Insert(*c->own);
            }
            if (c->own->layer != c->desc.layer) {
                Extract(*c->own);
                c->own->layer = c->desc.layer;
                Insert(*c->own);
            }
        }
    }
    structureDirty_ = false;
}

// ---- Stepping ---------------------------------------------------------------------------------------

void BulletPhysics::TakeIn() {
    Refresh();
    // A resting trigger that just came is awake for the coming step, whose refresh of boxes would widen
    // its box by the contact margin and look for what the wider box meets: the city's thousands of road
    // points made that step the slowest of the level. It is done now, with the load, in the order the
    // step takes them; the step then finds each box as it is and looks no further.
    for (ColliderRec* c : awake_)
        if (c && c->own && c->own->inWorld && c->own->wakeNext) UpdateBox(*c->own->rb);
}

void BulletPhysics::Step(float dt) {
    if (!(dt > 0)) return;
    dt_ = dt;
    Settle();
    Refresh();
    PushIn(dt);
    for (auto& b : bodies_)
        if (!b->wheels.empty() && b->obj.dynamic() && b->obj.inWorld) StepWheels(*b, dt);
    world_->stepSimulation(dt, 0, dt);
    ClampFastBodies();
    PullOut();
    GatherContacts();
}

void BulletPhysics::PushStatic(Obj& obj) {
    const bool resting = obj.kind == Obj::Trigger && !obj.body;
    bool moved = false;
    // An object that keeps still costs one comparison a step: its transform's change count, as the
    // refresh of this step read it (nothing runs between the two).
    const ColliderRec& rec = *obj.collider;
    const Transform* from = rec.inputsKnown ? rec.inputs.transform : &rec.collider->transform();
    const uint32_t changes = rec.inputsKnown ? rec.inputs.changes : from->changeCount();
    if (!obj.pushedKnown || obj.pushedFrom != from || obj.pushedChanges != changes) {
        Transform& t = rec.collider->transform();
        const mat4& m = t.localToWorld();
        obj.pushedFrom = &t;
        obj.pushedChanges = t.changeCount();
        if (!obj.pushedKnown || m != obj.pushedMatrix) {
            obj.pushedMatrix = m;
            obj.pushedKnown = true;
            const vec3 p = t.position();
            const quat q = t.rotation();
            if (!SamePose(p, q, obj.lastPos, obj.lastRot)) {
                obj.lastPos = p;
                obj.lastRot = q;
                if (obj.kind == Obj::Character)
                    obj.rb->setWorldTransform(B(p + q * obj.collider->desc.offset, quat(1, 0, 0, 0)));
                else
                    obj.rb->setWorldTransform(B(p, q));
                if (obj.kind == Obj::Static || resting)
                    obj.rb->setInterpolationWorldTransform(obj.rb->getWorldTransform());
                UpdateBox(*obj.rb);
                moved = true;
            }
        }
    }
    // A trigger on nothing is awake for the step after it came or moved, and sleeps while it keeps
    // still: what lies in it then is what lay in it, unless that moved, which wakes the pair.
    if (resting) {
        const bool awake = moved || obj.wakeNext;
        obj.wakeNext = false;
        if (awake != (obj.rb->getActivationState() != ISLAND_SLEEPING))
            obj.rb->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
}

void BulletPhysics::PushIn(float dt) {
    // A collider of its own that the refresh passed by keeps still, and placing it would do nothing
    // unless it is a resting trigger still awake: those looked at and those, in the colliders' order.
    std::vector<ColliderRec*>& push = push_;
    push.clear();
    for (ColliderRec* c : looked_)
        if (c) {
            c->looked = false;
            push.push_back(c);
        }
    looked_.clear();
    for (ColliderRec* c : awake_)
        if (c) {
            c->awake = false;
            push.push_back(c);
        }
    awake_.clear();
    std::sort(push.begin(), push.end(), BySlot);
    push.erase(std::unique(push.begin(), push.end()), push.end());
    for (ColliderRec* c : push) {
        if (!c->own || !c->own->inWorld) continue;
        Obj& obj = *c->own;
        PushStatic(obj);
        if (obj.kind == Obj::Trigger && !obj.body &&
            (obj.wakeNext || obj.rb->getActivationState() != ISLAND_SLEEPING))
            Wake(*c);
    }
    for (auto& rp : bodies_) {
        BodyRec& rec = *rp;
        Rigidbody& body = *rec.body;
        Rigidbody::State& s = body.state;
        if (!rec.obj.rb) continue;
        ApplyBodySettings(rec);
        btRigidBody& rb = *rec.obj.rb;
        Transform& t = body.transform();
        const vec3 p = t.position();
        const quat q = t.rotation();
        const bool moved = !SamePose(p, q, rec.obj.lastPos, rec.obj.lastRot);
        if (moved) {
            // Placed by the game: a jump, not a motion.
            rb.setWorldTransform(B(p + q * rec.com, q));
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            rec.obj.lastPos = p;
            rec.obj.lastRot = q;
            rec.prevPos = rec.currPos = p;
            rec.prevRot = rec.currRot = q;
            rb.activate(true);
        }
        bool moving = false;
        if (s.hasMove || s.hasRotate) {
            const vec3 tp = s.hasMove ? s.movePosition : rec.obj.lastPos;
            const quat tq = s.hasRotate ? s.moveRotation : rec.obj.lastRot;
            if (body.isKinematic) {
                rb.setWorldTransform(B(tp + tq * rec.com, tq));
            } else {
                // A dynamic body travels there at a speed, so that what is in the way stops it; it
                // keeps the speed of the move. A frame's move is spread over that frame's steps: at a
                // low frame rate there are several, and a move made in one would be made in each.
                // Gravity's share of those steps is allowed for.
                const int steps = s.moveOverFrame ? std::max(1, Time::StepsLeft()) : 1;
                const float span = dt * static_cast<float>(steps);
                const vec3 from = G(rb.getCenterOfMassPosition());
                vec3 v = (tp + tq * rec.com - from) / span;
                if (body.useGravity) v -= settings_.gravity * dt * (0.5f * static_cast<float>(steps + 1));
                rb.setLinearVelocity(B(v) * rb.getLinearFactor());
                if (s.hasRotate) {
                    const quat turn = glm::normalize(tq * glm::inverse(rec.obj.lastRot));
                    const float angle = glm::angle(turn);
                    const vec3 axis = angle > 1e-6f ? glm::axis(turn) : vec3(0, 1, 0);
                    const float wrapped = angle > 3.14159265f ? angle - 2 * 3.14159265f : angle;
                    rb.setAngularVelocity(B(axis * (wrapped / span)) * rb.getAngularFactor());
                }
                moving = true;
            }
            rb.activate(true);
            s.hasMove = s.hasRotate = false;
        }
        if (!body.isKinematic) {
            if (s.velocityChanged && !moving) rb.setLinearVelocity(B(s.velocity) * rb.getLinearFactor());
            if (s.angularChanged && !moving)
                rb.setAngularVelocity(B(s.angularVelocity) * rb.getAngularFactor());
            if (s.velocityChanged || s.angularChanged) rb.activate(true);
            const float mass = rec.mass;
            const vec3 f = s.force + s.acceleration * mass;
            if (f != vec3(0)) rb.applyCentralForce(B(f));
            vec3 torque = s.torque;
            if (s.angularAcceleration != vec3(0)) {
                const btMatrix3x3 iw = rb.getInvInertiaTensorWorld().inverse();
                torque += G(iw * B(s.angularAcceleration));
            }
            if (torque != vec3(0)) rb.applyTorque(B(torque));
            if (s.angularImpulse != vec3(0)) rb.applyTorqueImpulse(B(s.angularImpulse));
            const btVector3 com = rb.getCenterOfMassPosition();
            for (const auto& pf : s.pointForces) {
                const btVector3 rel = B(pf.point) - com;
                switch (pf.mode) {
                    case ForceMode::Force:
                        rb.applyForce(B(pf.force), rel);
                        break;
                    case ForceMode::Acceleration:
                        rb.applyForce(B(pf.force * mass), rel);
                        break;
                    case ForceMode::Impulse:
                        rb.applyImpulse(B(pf.force), rel);
                        break;
                    case ForceMode::VelocityChange:
                        rb.applyImpulse(B(pf.force * mass), rel);
                        break;
                }
            }
            if (s.wakeRequest || f != vec3(0) || torque != vec3(0) || !s.pointForces.empty())
                rb.activate(true);
            if (s.sleepRequest) {
                rb.setLinearVelocity(btVector3(0, 0, 0));
                rb.setAngularVelocity(btVector3(0, 0, 0));
                rb.setActivationState(ISLAND_SLEEPING);
            }
        }
        s.velocityChanged = s.angularChanged = false;
        s.force = s.acceleration = s.torque = s.angularAcceleration = s.angularImpulse = vec3(0);
        s.pointForces.clear();
        s.sleepRequest = s.wakeRequest = false;
        rec.prevPos = rec.obj.lastPos;
        rec.prevRot = rec.obj.lastRot;
        rec.stepFrom = G(rb.getCenterOfMassPosition());
    }
}

void BulletPhysics::PullOut() {
    for (auto& rp : bodies_) {
        BodyRec& rec = *rp;
        if (!rec.obj.rb) continue;
        Rigidbody& body = *rec.body;
        btRigidBody& rb = *rec.obj.rb;
        Rigidbody::State& s = body.state;
        if (!body.isKinematic) {
            // The spin is held within the body's limit.
            const float maxW = Sane(body.maxAngularVelocity, 7, 0, 1e6f);
            const btVector3 w = rb.getAngularVelocity();
            if (w.length() > maxW) rb.setAngularVelocity(w * (maxW / w.length()));
            const btTransform& x = rb.getWorldTransform();
            const quat q = glm::normalize(G(x.getRotation()));
            const vec3 p = G(x.getOrigin()) - q * rec.com;
            if (Finite(p) && Finite(q)) {
                Transform& t = body.transform();
                t.SetPositionAndRotation(p, q);
                rec.obj.lastPos = t.position();
                rec.obj.lastRot = t.rotation();
            }
            s.velocity = G(rb.getLinearVelocity());
            s.angularVelocity = G(rb.getAngularVelocity());
            s.sleeping = !rb.isActive();
        } else {
            const btTransform& x = rb.getWorldTransform();
            rec.obj.lastRot = glm::normalize(G(x.getRotation()));
            rec.obj.lastPos = G(x.getOrigin()) - rec.obj.lastRot * rec.com;
            if (!SamePose(rec.obj.lastPos, rec.obj.lastRot, body.transform().position(),
                          body.transform().rotation()))
                body.transform().SetPositionAndRotation(rec.obj.lastPos, rec.obj.lastRot);
            s.velocity = G(rb.getLinearVelocity());
            s.angularVelocity = G(rb.getAngularVelocity());
            s.sleeping = false;
        }
        s.worldCenterOfMass = G(rb.getCenterOfMassPosition());
        s.simPosition = rec.obj.lastPos;
        s.simRotation = rec.obj.lastRot;
        s.simulated = true;
        rec.currPos = rec.obj.lastPos;
        rec.currRot = rec.obj.lastRot;
    }
}

void BulletPhysics::RestorePoses() {
    for (auto& rp : bodies_) {
        BodyRec& rec = *rp;
        if (!rec.drawn) continue;
        rec.drawn = false;
        Transform& t = rec.body->transform();
        if (!SamePose(t.position(), t.rotation(), rec.drawPos, rec.drawRot)) continue;  // moved by the game
        t.SetPositionAndRotation(rec.currPos, rec.currRot);
        rec.obj.lastPos = t.position();
        rec.obj.lastRot = t.rotation();
    }
}

void BulletPhysics::InterpolatePoses(float sinceStep, float dt) {
    if (!(dt > 0)) return;
    const float alpha = std::clamp(sinceStep / dt, 0.f, 1.f);
    for (auto& rp : bodies_) {
        BodyRec& rec = *rp;
        Rigidbody& body = *rec.body;
        if (body.interpolation == RigidbodyInterpolation::None || !body.state.simulated) continue;
        Transform& t = body.transform();
        if (!SamePose(t.position(), t.rotation(), rec.currPos, rec.currRot)) continue;
        vec3 p;
        quat q;
        if (body.interpolation == RigidbodyInterpolation::Interpolate) {
            p = glm::mix(rec.prevPos, rec.currPos, alpha);
            q = glm::slerp(rec.prevRot, rec.currRot, alpha);
        } else {
            p = rec.currPos + body.state.velocity * std::clamp(sinceStep, 0.f, dt);
            q = rec.currRot;
        }
        t.SetPositionAndRotation(p, q);
        rec.drawPos = t.position();
        rec.drawRot = t.rotation();
        rec.drawn = true;
    }
}

// ---- Contacts ---------------------------------------------------------------------------------------

void BulletPhysics::GatherContacts() {
    // Every point that counts, in the order Bullet holds them; then grouped by pair, in the order of
    // the pairs' keys, each pair's points (and the sum of their impulses) in the order they were met.
    std::vector<Met>& met = met_;
    met.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
        const int points = man->getNumContacts();
        if (points == 0) continue;
        Obj* o0 = ObjOf(man->getBody0());
        Obj* o1 = ObjOf(man->getBody1());
        if (!o0 || !o1) continue;
        const bool trigger = o0->kind == Obj::Trigger || o1->kind == Obj::Trigger;
        if (!trigger && (o0->kind == Obj::Character || o1->kind == Obj::Character)) continue;
        for (int i = 0; i < points; ++i) {
            const btManifoldPoint& pt = man->getContactPoint(i);
            if (pt.getDistance() > (trigger ? 0.f : 0.01f)) continue;
            ColliderRec* r0 = o0->RecAt(pt.m_index0);
            ColliderRec* r1 = o1->RecAt(pt.m_index1);
            Collider* c0 = r0 ? r0->collider : nullptr;
            Collider* c1 = r1 ? r1->collider : nullptr;
            if (!c0 || !c1 || c0 == c1) continue;
            const uint64_t s0 = r0->serial;
            const uint64_t s1 = r1->serial;
            const bool flip = s1 < s0;
            Met& e = met.emplace_back();
            e.key = flip ? (s1 << 32 | s0) : (s0 << 32 | s1);
            e.a = flip ? c1 : c0;
            e.b = flip ? c0 : c1;
            e.trigger = trigger;
            if (trigger) continue;
            // Bullet's normal points from body 1 to body 0; ours from the other party to `a`.
            const vec3 normalOn0 = G(pt.m_normalWorldOnB);
            ContactPoint& cp = e.point;
            cp.point = G(flip ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
            cp.normal = flip ? -normalOn0 : normalOn0;
            cp.separation = pt.getDistance();
            cp.thisCollider = e.a;
            cp.otherCollider = e.b;
            e.impulse = cp.normal * pt.getAppliedImpulse();
        }
    }
    auto& order = metOrder_;
    order.clear();
    for (size_t i = 0; i < met.size(); ++i) order.emplace_back(met[i].key, static_cast<uint32_t>(i));
    std::sort(order.begin(), order.end());
    PairList now = std::move(spare_);
    now.clear();
    for (const auto& [key, i] : order) {
        const Met& e = met[i];
        if (now.pairs.empty() || now.pairs.back().key != key) {
            PairState& ps = now.pairs.emplace_back();
            ps.key = key;
            ps.first = static_cast<uint32_t>(now.points.size());
        }
        PairState& ps = now.pairs.back();
        ps.a = e.a;
        ps.b = e.b;
        ps.trigger = e.trigger;
        if (e.trigger) continue;
        now.points.push_back(e.point);
        ++ps.count;
        ps.impulse += e.impulse;
    }
    Dispatch(now);
}

namespace {

Rigidbody* BodyOf(Collider* c) { return c ? c->attachedRigidbody() : nullptr; }

/// The objects that hear about a collider's contacts: its own and, for a child collider, its body's
/// (null when there is none).
std::array<GameObject*, 2> ListeningObjects(Collider& c) {
    GameObject* own = &c.gameObject();
    Rigidbody* b = BodyOf(&c);
    return {own, b && &b->gameObject() != own ? &b->gameObject() : nullptr};
}

/// Those objects, held so that a listener destroying one is noticed.
struct Listeners {
    Ref<GameObject> objects[2];
    int count = 0;
    explicit Listeners(Collider& c) {
        for (GameObject* o : ListeningObjects(c))
            if (o) objects[count++] = Ref<GameObject>(o);
    }
};

/// Whether a component on any of the objects that hear about a collider's contacts may act on the
/// hook: a pair that keeps touching is told only when a type has it and an instance of it listens
/// now, and costs nothing otherwise (no handles are made for it).
bool AnyMayHear(Collider& c, uint32_t hook) {
    for (const GameObject* o : ListeningObjects(c)) {
        if (!o || !o->activeInHierarchy()) continue;
        for (const auto& comp : o->components())
            if (comp && Hooks::MayHear(*comp, hook)) return true;
    }
    return false;
}

/// AnyMayHear's answers between two hooks told: while no hook runs nothing changes what hears, and a
/// collider that keeps touching many (the population's sensor among the road points) is asked once.
class StayHearing {
public:
    bool Hears(Collider& c, uint32_t hook) {
        for (int i = 0; i < count_; ++i)
            if (known_[i].collider == &c && known_[i].hook == hook) return known_[i].hears;
        const bool hears = AnyMayHear(c, hook);
        known_[next_] = {&c, hook, hears};
        next_ = (next_ + 1) % kKept;
        count_ = std::min(count_ + 1, kKept);
        return hears;
    }
    /// A hook is about to run: what it does may change any answer.
    void Forget() { count_ = next_ = 0; }

private:
    static constexpr int kKept = 4;
    struct Known {
        const Collider* collider;
        uint32_t hook;
        bool hears;
    };
    std::array<Known, kKept> known_{};
    int count_ = 0, next_ = 0;
};

template <class F>
void Tell(const Listeners& who, std::string_view what, F&& call) {
    World& world = Application::Current().world();
    // The components as they were before the first call: hooks may add and remove them.
    constexpr size_t kInline = 16;
    Ref<Component> inline_[kInline];
    std::vector<Ref<Component>> more;
    for (int k = 0; k < who.count; ++k) {
        GameObject* o = who.objects[k].get();
        if (!o || !o->activeInHierarchy()) continue;
        const auto& list = o->components();
        const size_t n = list.size();
        Ref<Component>* comps = inline_;
        if (n > kInline) {
            more.assign(n, nullptr);
            comps = more.data();
        }
        for (size_t i = 0; i < n; ++i) comps[i] = Ref<Component>(list[i].get());
        for (size_t i = 0; i < n; ++i)
            if (Component* c = comps[i].get()) world.Guard(*c, what, [&] { call(*c); });
    }
}

Collision MakeCollision(Collider& self, Collider& other, const PairState& p, const ContactPoint* points,
                        bool selfIsA) {
    Collision c;
    c.collider = &other;
    c.rigidbody = BodyOf(&other);
    c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
    c.transform = &c.gameObject->transform();
    const Rigidbody* mine = BodyOf(&self);
    c.relativeVelocity =
        (c.rigidbody ? c.rigidbody->velocity() : vec3(0)) - (mine ? mine->velocity() : vec3(0));
    c.impulse = selfIsA ? p.impulse : -p.impulse;
    c.contacts.assign(points, points + p.count);
    if (!selfIsA)
        for (ContactPoint& cp : c.contacts) {
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
        }
    return c;
}

}  // namespace

void BulletPhysics::Dispatch(PairList& now) {
    using enum Event::Phase;
    // This step's pairs in the order of their keys, then those of the last step that ended.
    PairList last = std::move(pairs_);
    std::vector<Event> events = std::move(events_);  // a hook that steps the world finds none
    events.clear();
    events.reserve(now.pairs.size() + last.pairs.size());
    size_t j = 0;
    for (const PairState& p : now.pairs) {
        while (j < last.pairs.size() && last.pairs[j].key < p.key) ++j;
        const bool stay = j < last.pairs.size() && last.pairs[j].key == p.key;
        events.push_back(
            {stay ? Stay : Enter, p, now.points.data() + p.first, Ref<Collider>(p.a), Ref<Collider>(p.b)});
    }
    j = 0;
    for (const PairState& p : last.pairs) {
        while (j < now.pairs.size() && now.pairs[j].key < p.key) ++j;
        if (j < now.pairs.size() && now.pairs[j].key == p.key) continue;
        events.push_back({Exit, p, last.points.data() + p.first, Ref<Collider>(p.a), Ref<Collider>(p.b)});
    }
    // The lists' points stay where they are while the hooks run (a collider that goes takes only its
    // pairs out of the list).
    pairs_ = std::move(now);
    StayHearing hearing;
    for (Event& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        if (e.phase == Stay) {
            const uint32_t hook = e.pair.trigger ? kHookTriggerStay : kHookCollisionStay;
            if (!hearing.Hears(*a, hook) && !hearing.Hears(*b, hook)) continue;
        }
        hearing.Forget();
        const Listeners la(*a);
        const Listeners lb(*b);
        if (e.pair.trigger) {
            Ref<Collider> ra = e.a, rb = e.b;
            auto tell = [&](const Listeners& who, const Ref<Collider>& other) {
                Tell(who, "trigger", [&](Component& c) {
                    Collider* o = other.get();
                    if (!o) return;
                    if (e.phase == Enter)
                        Hooks::TriggerEnter(c, *o);
                    else if (e.phase == Stay)
                        Hooks::TriggerStay(c, *o);
                    else
                        Hooks::TriggerExit(c, *o);
                });
            };
            tell(la, rb);
            tell(lb, ra);
        } else {
            const Collision ca = MakeCollision(*a, *b, e.pair, e.points, true);
            const Collision cb = MakeCollision(*b, *a, e.pair, e.points, false);
            auto tell = [&](const Listeners& who, const Collision& c) {
                Tell(who, "collision", [&](Component& comp) {
                    if (!e.a.get() || !e.b.get()) return;  // destroyed at once by an earlier listener
                    if (e.phase == Enter)
                        Hooks::CollisionEnter(comp, c);
                    else if (e.phase == Stay)
                        Hooks::CollisionStay(comp, c);
                    else
                        Hooks::CollisionExit(comp, c);
                });
            };
            tell(la, ca);
            if (e.b.get()) tell(lb, cb);
        }
    }
    spare_ = std::move(last);
    events.clear();
    events_ = std::move(events);
}

}  // namespace bullet
}  // namespace ct
