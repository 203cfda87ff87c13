#pragma once
// A simulated body. Its shape is every collider on its object and on descendants that have no body
// of their own; its layer is its object's. Settings are fields, read by the engine at each step;
// motion goes through operations.
#include "platform/physics/physics_types.h"
#include "platform/scene/component.h"

namespace ct {

class Rigidbody : public Component {
public:
    float mass = 1;  ///< kilograms
    float drag = 0;  ///< linear damping, per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Moved by its transform or MovePosition only; pushes dynamic bodies, is not pushed.
    bool isKinematic = false;
    int constraints = kFreezeNone;  ///< RigidbodyConstraints bits
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    float maxAngularVelocity = 7;  ///< radians per second

    /// In the object's local space; automatic (the shape's centroid) until set.
    vec3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(vec3 local);
    void ResetCenterOfMass() { autoCenterOfMass_ = true; }
    bool automaticCenterOfMass() const { return autoCenterOfMass_; }
    vec3 worldCenterOfMass() const;

    vec3 velocity() const { return state.velocity; }  ///< world space, metres per second
    void SetVelocity(vec3 v);
    vec3 angularVelocity() const { return state.angularVelocity; }  ///< world space, radians per second
    void SetAngularVelocity(vec3 w);
    /// The velocity of the body at a world point, spin included.
    vec3 GetPointVelocity(vec3 worldPoint) const;

    void AddForce(vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(vec3 localTorque, ForceMode mode = ForceMode::Force);

    /// Where the body is now, as the simulation has it (its transform may show a drawing pose).
    vec3 position() const;
    quat rotation() const;
    /// Moves the body during the next step, pushing what is in the way: a kinematic body gets there;
    /// a dynamic one goes there at the speed that takes, stops at what it meets, and keeps that speed.
    void MovePosition(vec3 worldPosition);
    void MoveRotation(quat worldRotation);

    bool IsSleeping() const { return state.sleeping; }
    void Sleep();
    void WakeUp();

    static void Describe(Type<Rigidbody>& type);

    /// Kept by the engine; the operations above read and queue into it.
    struct State {
        vec3 velocity{0};
        vec3 angularVelocity{0};
        bool velocityChanged = false;  ///< set by game code, to be given to the simulation
        bool angularChanged = false;
        vec3 force{0};         ///< newtons, through the centre of mass, for the next step
        vec3 acceleration{0};  ///< metres per second², for the next step
        vec3 torque{0};        ///< newton metres, for the next step
        vec3 angularAcceleration{0};
        vec3 angularImpulse{0};  ///< newton metre seconds, to be given at the next step
        struct PointForce {
            vec3 force, point;
            ForceMode mode;
        };
        std::vector<PointForce> pointForces;
        bool hasMove = false, hasRotate = false;
        /// The move was asked for between steps, as a frame's share of a motion: the simulation
        /// spreads it over the next frame's steps. One asked for inside a step takes that step.
        bool moveOverFrame = false;
        vec3 movePosition{0};
        quat moveRotation{1, 0, 0, 0};
        bool sleeping = false;
        bool sleepRequest = false, wakeRequest = false;
        vec3 worldCenterOfMass{0};
        vec3 simPosition{0};  ///< the body's object's pose after the last step
        quat simRotation{1, 0, 0, 0};
        bool simulated = false;  ///< the engine has stepped it at least once
    } state;

private:
    void OnEnable() override;
    void OnDisable() override;
    bool Refuse(vec3 v, const char* what) const;

    vec3 centerOfMass_{0};
    bool autoCenterOfMass_ = true;
};

}  // namespace ct
