#pragma once
// Plain values that bodies, colliders, casts and contacts exchange. Vectors are in world space unless
// a name says otherwise; lengths in metres, speeds in metres per second, angles in degrees.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/codec.h"

namespace ct {

class Collider;
class Rigidbody;
class GameObject;
class Transform;
class CharacterController;

/// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           ///< newtons (newton metres), spread over the step, scaled by the mass
    Acceleration,    ///< metres per second², spread over the step, whatever the mass
    Impulse,         ///< newton seconds, at once, scaled by the mass
    VelocityChange,  ///< metres per second, at once, whatever the mass
};
template <>
struct EnumText<ForceMode> {
    static constexpr const char* names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
};

/// Axes along or about which a body may not move; bits combine.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// Drawing poses between physics steps.
enum class RigidbodyInterpolation {
    None,         ///< the pose of the last step
    Interpolate,  ///< between the last two steps' poses (one step behind, always smooth)
    Extrapolate,  ///< the last step's pose moved on by the velocity
};
template <>
struct EnumText<RigidbodyInterpolation> {
    static constexpr const char* names[] = {"None", "Interpolate", "Extrapolate"};
};

enum class CollisionDetectionMode {
    Discrete,    ///< overlaps are found at the end of each step
    Continuous,  ///< the motion of a step is swept, so a fast body stops at a thin wall
};
template <>
struct EnumText<CollisionDetectionMode> {
    static constexpr const char* names[] = {"Discrete", "Continuous"};
};

/// Whether a query sees triggers.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< the run's setting, `Physics::queriesHitTriggers`
    Ignore,
    Collide,
};

/// Which sides of a character controller touched something during its last move; bits combine.
enum CollisionFlags : int {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

/// Surface values of a collider. Two touching surfaces use the mean friction and the larger bounce.
struct PhysicMaterial {
    float friction = 0.6f;  ///< Coulomb coefficient, 0 … 1 and more
    float bounciness = 0;   ///< 0 keeps nothing of the closing speed, 1 keeps all
    float rollingFriction = 0;

    bool operator==(const PhysicMaterial&) const = default;
    static void Describe(Type<PhysicMaterial>& type);
};

/// A layer mask with every layer.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// The layer that queries skip unless asked for it by name.
inline constexpr int kIgnoreRaycastLayer = 2;
/// The default mask of queries: every layer but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct Ray {
    vec3 origin{0};
    vec3 direction{0, 0, 1};  ///< need not be of unit length
    vec3 GetPoint(float distance) const { return origin + glm::normalize(direction) * distance; }
};

struct RaycastHit {
    vec3 point{0};
    vec3 normal{0};      ///< of the surface hit, unit length
    float distance = 0;  ///< from the cast's origin along its direction
    Collider* collider = nullptr;
    /// The body that the hit collider belongs to, or null for a static collider.
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

struct ContactPoint {
    vec3 point{0};
    vec3 normal{0};        ///< from the other collider towards this one
    float separation = 0;  ///< negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact as one party sees it. Pointers are valid during the hook only.
struct Collision {
    Collider* collider = nullptr;      ///< the other party's collider
    Rigidbody* rigidbody = nullptr;    ///< the other party's body, or null
    GameObject* gameObject = nullptr;  ///< the other party's body's object, or its collider's
    Transform* transform = nullptr;
    vec3 relativeVelocity{0};  ///< of the other party relative to this one
    vec3 impulse{0};           ///< total impulse of the contact this step, newton seconds
    std::vector<ContactPoint> contacts;
};

/// What a character controller touched while it moved.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    vec3 point{0};
    vec3 normal{0};
    vec3 moveDirection{0};  ///< of the move that touched, unit length
    float moveLength = 0;   ///< metres of that move
};

/// The grip of a tyre against its slip: rising to the extremum, falling to the asymptote, then flat.
/// Forward slip is the difference between the tread's and the ground's speed, sideways slip the
/// sideways speed, both in metres per second. The value is a friction coefficient: times the wheel's
/// load it gives the largest force the tyre can pass, in newtons.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;  ///< multiplies the value; the e-brake raises it, ice would lower it

    float Evaluate(float slip) const;
    bool operator==(const WheelFrictionCurve&) const = default;
    static void Describe(Type<WheelFrictionCurve>& type);
};

/// Where a wheel touches the ground.
struct WheelHit {
    vec3 point{0};
    vec3 normal{0};
    vec3 forwardDir{0};  ///< of the tread along the ground
    vec3 sidewaysDir{0};
    float force = 0;  ///< suspension force, newtons
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

}  // namespace ct
