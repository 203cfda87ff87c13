#pragma once
// A walking capsule moved by game code, not by forces. It slides along walls, climbs steps up to
// `stepOffset` and slopes up to `slopeLimit`, and is pushed by nothing.
#include "platform/physics/collider.h"

namespace ct {

class CharacterController : public Collider {
public:
    vec3 center{0, 1, 0};  ///< local space
    float radius = 0.5f;
    float height = 2;       ///< caps included
    float slopeLimit = 45;  ///< degrees: steeper ground is a wall
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;  ///< the gap kept to whatever it touches
    float minMoveDistance = 0.001f;
    bool detectCollisions = true;  ///< bodies collide with it

    /// Moves by `motion` (world space, metres) and returns what it touched (CollisionFlags bits).
    int Move(vec3 motion);
    /// Moves by `speed` (metres per second) over the frame time, with gravity.
    bool SimpleMove(vec3 speed);

    bool isGrounded() const { return (collisionFlags_ & kCollidedBelow) != 0; }
    int collisionFlags() const { return collisionFlags_; }
    /// Of the last move, metres per second.
    vec3 velocity() const { return velocity_; }

    static void Describe(Type<CharacterController>& type);

private:
    int collisionFlags_ = kCollidedNone;
    vec3 velocity_{0};
    float fallSpeed_ = 0;  ///< SimpleMove's
};

}  // namespace ct
