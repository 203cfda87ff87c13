#pragma once
// A wheel of the body above it. A ray from `center` along the object's down axis finds the ground;
// the suspension carries the body on a spring there and the tyre passes the forces of its grip. The
// wheel has no shape of its own: what lies beside it is met by the body's colliders.
#include "platform/physics/collider.h"

namespace ct {

class WheelCollider : public Collider {
public:
    /// Local space: the top of the suspension's travel; the wheel's centre hangs below it.
    vec3 center{0};
    float radius = 0.5f;
    float mass = 20;                  ///< kilograms
    float wheelDampingRate = 0.25f;   ///< newton metres slowing the wheel while it spins in the air
    float suspensionDistance = 0.3f;  ///< metres of travel
    float spring = 35000;             ///< newtons per metre
    float damper = 4500;              ///< newton seconds per metre
    /// How far above the tread the tyre forces act, metres: higher values tip the body less.
    float forceAppPointDistance = 0;
    float motorTorque = 0;  ///< newton metres, signed: positive drives forward
    float brakeTorque = 0;  ///< newton metres, not negative
    float steerAngle = 0;   ///< degrees about the object's up axis; positive turns right
    WheelFrictionCurve forwardFriction{0.4f, 1, 0.8f, 0.5f, 1};
    WheelFrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};

    bool isGrounded() const { return state.grounded; }
    /// Revolutions per minute.
    float rpm() const { return state.rpm; }
    /// False when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// The wheel's world position and rotation, with the suspension, the steering and the spin.
    void GetWorldPose(vec3& position, quat& rotation) const;
    /// The body's mass that rests on this wheel, kilograms.
    float sprungMass() const { return state.sprungMass; }

    static void Describe(Type<WheelCollider>& type);

    /// Kept by the engine.
    struct State {
        bool grounded = false;
        WheelHit hit;
        float rpm = 0;
        float spinAngle = 0;    ///< degrees
        float compression = 0;  ///< metres, 0 fully extended
        float sprungMass = 0;
    } state;
};

}  // namespace ct
