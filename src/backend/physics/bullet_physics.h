#pragma once
// The run's simulation on Bullet: one dynamics world, stepped once per physics step with no
// sub-steps of its own, so that the same input gives the same run.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/physics.h"

namespace ct {

class Collider;
class Rigidbody;
class CharacterController;
class WheelCollider;

namespace bullet {

/// Ray casts against convex shapes by the GJK cast, which keeps its precision on large shapes (a
/// ground box hundreds of metres across); the default cast is centimetres out there.
inline constexpr unsigned kPreciseRays = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

struct Obj;
struct BodyRec;

/// Pairs of a trigger sphere and a triangle mesh answered by whether the sphere reaches a triangle,
/// which is all a trigger is asked (bullet_trigger_mesh.cpp).
struct TriggerMeshFuncs;
struct TriggerMeshFuncsDeleter {
    void operator()(TriggerMeshFuncs* funcs) const;
};
std::unique_ptr<TriggerMeshFuncs, TriggerMeshFuncsDeleter> AnswerTriggerSpheresOnMeshesByOverlap(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

/// Pairs that hold a collider of its own (a compound of one child) answered by the general compound
/// algorithm's steps taken directly (bullet_one_child_pairs.cpp).
struct OneChildPairFuncs;
struct OneChildPairFuncsDeleter {
    void operator()(OneChildPairFuncs* funcs) const;
};
std::unique_ptr<OneChildPairFuncs, OneChildPairFuncsDeleter> AnswerPairsOfOneChildCompoundsDirectly(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

/// What a collider's shape was made from; a change means a rebuild.
struct ShapeDesc {
    enum Role { None, Solid, Trigger, Character, Wheel } role = None;
    int kind = 0;        ///< 0 box, 1 sphere, 2 capsule, 3 mesh, 4 hull
    uint64_t owner = 0;  ///< serial of the body whose compound holds it; 0 when on its own
    vec3 dims{0};        ///< world-scaled: box half extents; radius, height, axis
    vec3 offset{0};      ///< scaled centre, in the collider's rotated frame
    vec3 scale{1};       ///< for meshes
    uint64_t mesh = 0;   ///< mesh revision
    vec3 relPos{0};      ///< relative to the owner body's object, when owned
    quat relRot{1, 0, 0, 0};
    int layer = 0;
    PhysicMaterial material;
    bool operator==(const ShapeDesc&) const = default;
};

struct ColliderRec {
    Collider* collider = nullptr;
    uint64_t serial = 0;
    size_t slot = 0;  ///< its place in the physics' list of colliders
    ShapeDesc desc;
    std::unique_ptr<btTriangleMesh> mesh;
    std::shared_ptr<btCollisionShape> shape;  ///< its own, or one that shared triangles keep
    std::unique_ptr<Obj> own;                 ///< its own object when it is static, a trigger or a character
    BodyRec* owner = nullptr;
    bool valid = false;  ///< its shape could be made
    /// The lossy scale of its transform, and the transform and change count it was read at.
    vec3 scale{1};
    const Transform* scaleOf = nullptr;
    uint32_t scaleChanges = 0;
    bool moved = false;  ///< the change count moved at the last description
    /// Its place on its body as last worked out, and the body's transform it was worked out for: kept
    /// while the change count stands still, since the walk up to the body reads only transforms that
    /// the count covers.
    const Transform* relTo = nullptr;
    vec3 relPos{0};
    quat relRot{1, 0, 0, 0};
    /// Which kind of collider it is (a collider never changes kind): found at its first description.
    enum Class { Unknown, Wheel, Character, Box, Sphere, Capsule, Mesh, Other } cls = Unknown;
    /// Everything its description is made from, as read at the last one that left it in order (its
    /// shape made, or none needed). While all of it reads the same, so would the description: the
    /// step passes the collider by without describing it.
    struct Inputs {
        const Transform* transform = nullptr;
        uint32_t changes = 0;  ///< of the transform, read right after its matrix
        int layer = 0;
        bool isTrigger = false;
        bool convex = false;
        bool kinematic = false;  ///< the owner body's
        PhysicMaterial material;
        vec3 center{0};
        vec4 size{0};            ///< box size; sphere, capsule or character radius, height, axis
        uint64_t mesh = 0;       ///< triangles' revision
        uint64_t structure = 0;  ///< the world's structure revision, for a solid (it may join a body)
        uint64_t bodies = 0;     ///< the engine's body membership revision, likewise
        bool operator==(const Inputs&) const = default;
    } inputs;
    bool inputsKnown = false;
    /// Looked at by a refresh since the last step's placing: its place in the list of those.
    bool looked = false;
    size_t lookedAt = 0;
    /// In the list of resting triggers that are awake or to wake: its place there.
    bool awake = false;
    size_t awakeAt = 0;
    /// The bodies whose lists of members hold it (BodyRec::members): its owner, and the body its own
    /// object rides on; as last linked.
    BodyRec* linked[2] = {nullptr, nullptr};
};

/// One object in the Bullet world.
struct Obj {
    enum Kind { Body, Static, Trigger, Character } kind = Static;
    BodyRec* body = nullptr;             ///< Body: its record; Trigger: the body it rides on, if any
    ColliderRec* collider = nullptr;     ///< Static, Trigger, Character: the one collider
    std::vector<ColliderRec*> children;  ///< Body: the compound's children in index order
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    int layer = 0;
    bool inWorld = false;
    bool noCollide = false;  ///< a body with no solid collider
    vec3 lastPos{0};         ///< the pose last read from or written to the transform
    quat lastRot{1, 0, 0, 0};
    /// Static, Trigger, Character: the world matrix of the transform when its pose was last pushed,
    /// so that an object that keeps still costs one comparison a step.
    mat4 pushedMatrix{0};
    bool pushedKnown = false;
    const Transform* pushedFrom = nullptr;  ///< and its change count then
    uint32_t pushedChanges = 0;
    bool wakeNext = false;  ///< a trigger on nothing: awake for the coming step (it has just come)
    bool dynamic() const;
    bool hasBody() const { return kind == Body || kind == Character || (kind == Trigger && body); }
    /// The collider of a compound child index, or the one collider.
    Collider* ColliderAt(int childIndex) const;
    /// The record of the same collider.
    ColliderRec* RecAt(int childIndex) const;
};

struct BodyRec {
    Rigidbody* body = nullptr;
    uint64_t serial = 0;
    Obj obj;
    bool dirty = true;
    vec3 com{0};  ///< centre of mass in the object's frame (unscaled metres)
    // What the Bullet body was last given.
    float mass = -1;
    bool kinematic = false;
    int constraints = -1;
    CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
    vec3 stepFrom{0};  ///< centre of mass at the start of the step, world space
    // Poses of the object for drawing: before and after the last step.
    vec3 prevPos{0}, currPos{0};
    quat prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
    bool drawn = false;  ///< the transform shows a drawing pose
    vec3 drawPos{0};
    quat drawRot{1, 0, 0, 0};
    std::vector<WheelCollider*> wheels;
    /// The colliders it owns or that ride on it, in no order: what its removal has to let go of.
    std::vector<ColliderRec*> members;
};

/// A pair of colliders touching in a step.
struct PairState {
    uint64_t key = 0;       ///< the two serials, the lower one first
    Collider* a = nullptr;  ///< the one with the lower serial
    Collider* b = nullptr;
    bool trigger = false;
    uint32_t first = 0, count = 0;  ///< its points (as `a` sees them) in the step's list of points
    vec3 impulse{0};                ///< on `a`
};

/// The pairs touching in a step, in the order of their keys, and their points.
struct PairList {
    std::vector<PairState> pairs;
    std::vector<ContactPoint> points;
    void clear() {
        pairs.clear();
        points.clear();
    }
};

/// The dynamics world, which keeps a list of its kinematic objects: at the start of each step their
/// poses are kept to give their speeds, and the general world finds them by a walk of all its
/// objects, the city's thousands of still ones among them. Each kinematic object keeps only its own
/// pose and speed, so the order they are taken in changes nothing.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    /// An object's kinematic flag is set before it comes in and stays while it is in.
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    /// The objects whose speeds the step's start keeps, in no particular order.
    const std::vector<btRigidBody*>& kinematic() const { return kinematic_; }

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    std::vector<btRigidBody*> kinematic_;
};

class Filter : public btOverlapFilterCallback {
public:
    explicit Filter(const PhysicsSettings& s) : settings(s) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    const PhysicsSettings& settings;
};

class BulletPhysics final : public PhysicsEngine {
public:
    explicit BulletPhysics(PhysicsSettings& settings);
    ~BulletPhysics() override;

    void Add(Collider& collider) override;
    void Remove(Collider& collider) override;
    void Add(Rigidbody& body) override;
    void Remove(Rigidbody& body) override;
    void Step(float dt) override;
    void RestorePoses() override;
    void InterpolatePoses(float sinceStep, float dt) override;
    bool Raycast(vec3 origin, vec3 direction, float maxDistance, uint32_t mask, bool hitTriggers,
                 RaycastHit* hit) override;
    std::vector<RaycastHit> RaycastAll(vec3 origin, vec3 direction, float maxDistance, uint32_t mask,
                                       bool hitTriggers) override;
    bool SphereCast(vec3 origin, float radius, vec3 direction, float maxDistance, uint32_t mask,
                    bool hitTriggers, RaycastHit* hit) override;
    std::vector<Collider*> OverlapSphere(vec3 centre, float radius, uint32_t mask, bool hitTriggers) override;
    std::vector<Collider*> OverlapBox(vec3 centre, vec3 halfExtents, quat rotation, uint32_t mask,
                                      bool hitTriggers) override;
    int MoveCharacter(CharacterController& controller, vec3 motion) override;
    void PrepareTriangles(std::span<const SharedTriangles* const> triangles) override;
    void TakeIn() override;

private:
    void Refresh();
    ShapeDesc Describe(ColliderRec& rec);
    ColliderRec::Inputs ReadInputs(const ColliderRec& rec) const;
    /// The same from the parts a still collider's look reads; `structure` and `bodies` are this step's
    /// revisions.
    static ColliderRec::Inputs ReadInputs(const Collider& c, const Transform& t, const GameObject& o,
                                          ColliderRec::Class cls, uint64_t structure, uint64_t bodies);
    /// Keeps the record's inputs (known or not) where the step's first look reads them.
    void KeepInputs(const ColliderRec& rec);
    void BuildShape(ColliderRec& rec);
    void BuildOwn(ColliderRec& rec);
    void BuildBody(BodyRec& rec);
    /// Brings the lists of members of the bodies a collider belonged to and belongs to up to date.
    static void Link(ColliderRec& rec);
    static void Unlink(ColliderRec& rec);
    /// Puts a resting trigger in the list of those awake, once.
    void Wake(ColliderRec& rec);
    void Insert(Obj& obj);
    void Extract(Obj& obj);
    /// Takes the objects of removed colliders out of the library's world, in the order they went. Each
    /// change to that world's objects or boxes does this first, so the world meets every change in the
    /// order the game made it, as if each had gone out at once.
    void Settle();
    /// Refreshes an object's box in the pair search.
    void UpdateBox(btRigidBody& rb);
    void ApplyBodySettings(BodyRec& rec);
    void PushIn(float dt);
    void PushStatic(Obj& obj);
    void StepWheels(BodyRec& rec, float dt);
    /// Continuous bodies that went further in a step than their thickness stop where they first met
    /// something.
    void ClampFastBodies();
    void PullOut();
    void GatherContacts();
    void Dispatch(PairList& now);
    Obj* ObjOf(const btCollisionObject* o) const { return static_cast<Obj*>(o->getUserPointer()); }
    bool Passes(const Obj& o, uint32_t mask, bool hitTriggers) const;
    /// Whether `self`, moving on its own as a solid, meets `o`: not itself, a trigger or a body that
    /// collides with nothing, and only on layers that collide.
    bool Blocks(const Obj& self, const Obj& o) const;
    RaycastHit MakeHit(const Obj& o, int child, vec3 point, vec3 normal, float distance) const;
    /// The capsule's closest hit sweeping from `from` to `to` (its centre), ignoring `self`.
    bool Sweep(const Obj& self, const btConvexShape& shape, vec3 from, vec3 to, float& fraction, vec3& normal,
               vec3& point, const btCollisionObject*& hitObject, int& child) const;

    PhysicsSettings& settings_;
    Filter filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<TriggerMeshFuncs, TriggerMeshFuncsDeleter> triggerMeshFuncs_;
    std::unique_ptr<OneChildPairFuncs, OneChildPairFuncsDeleter> oneChildPairFuncs_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    btSphereShape placeholder_{0.1f};
    // In the order they came: the order of work is the same in every run. A removed record leaves an
    // empty place, closed up (order kept) before the next step's work: a scene's thousands of
    // colliders leave it in one pass, not one pass each.
    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    size_t holes_ = 0;
    /// The objects of removed colliders, still in the library's world but seen by no query (their user
    /// pointer is cleared) until the next change to it: the city putting thousands of far road points
    /// to sleep at once pays for their removal in the physics step, not in its own hook.
    struct Leaving {
        std::unique_ptr<btTriangleMesh> mesh;     ///< what the shape reads
        std::shared_ptr<btCollisionShape> shape;  ///< what the object's compound holds
        std::unique_ptr<Obj> obj;
    };
    std::vector<Leaving> leaving_;
    void CloseHoles();
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    // Records by their component (records stay put in memory, so that removing one leaves the others'
    // entries alone).
    std::unordered_map<const Collider*, ColliderRec*> colliderIndex_;
    std::unordered_map<const Rigidbody*, BodyRec*> bodyIndex_;
    uint64_t nextSerial_ = 1;
    uint64_t bodiesRevision_ = 0;  ///< counts bodies coming and going
    bool structureDirty_ = true;
    uint64_t ridersRevision_ = ~uint64_t{0};     ///< the world's structure revision at the last ride check
    std::vector<ColliderRec*> changed_, moved_;  ///< scratch of Refresh
    /// What the step's first look at each collider reads, in the order of the colliders: side by side,
    /// so that passing the still ones by reads memory that lies together, and the loads of one do not
    /// wait on those of another.
    struct StillRec {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;  ///< its object's; read again when the structure changes
        const GameObject* object = nullptr;
        ColliderRec::Class cls = ColliderRec::Unknown;
        /// Its inputs are known and it has no body: while they read the same, nothing about it changed.
        bool passable = false;
        ColliderRec::Inputs inputs;
    };
    std::vector<StillRec> still_;
    uint64_t stillStructure_ = ~uint64_t{0};  ///< the structure revision its transforms were read at
    /// Colliders that a refresh looked at since the last placing (a query refreshes too; one removed
    /// since leaves a null), and resting triggers that are awake or to wake: of the colliders of their
    /// own, the only ones whose placing can do anything. One removed from `awake_` leaves a null.
    std::vector<ColliderRec*> looked_, awake_, push_;
    vec3 gravity_{0};
    PairList pairs_;  ///< of the last step
    // Scratch of GatherContacts, kept for its room: the points met, and their order by pair.
    struct Met {
        uint64_t key;
        Collider *a, *b;
        bool trigger;
        ContactPoint point;
        vec3 impulse;
    };
    std::vector<Met> met_;
    std::vector<std::pair<uint64_t, uint32_t>> metOrder_;
    struct Event;
    std::vector<Event> events_;  ///< scratch of Dispatch, kept for its room
    PairList spare_;             ///< the room of the list before last
    float dt_ = 0.02f;
};

}  // namespace bullet
}  // namespace ct
