#include "openworld/props/lamp.h"

#include "openworld/city/city_piece.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(lamp);
CT_COMPONENT(LampCull);

void lamp::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.rigidbody) return;
    if (LayerMask::LayerToName(collision.gameObject->layer()) != "Vehicle") return;
    // The contact is reported after the step has resolved it, when a car that hit the post has lost
    // the speed it came in with; that speed is its velocity now plus what the contact's impulse took.
    const Rigidbody& vehicle = *collision.rigidbody;
    vec3 velocity = vehicle.velocity();
    if (vehicle.mass > 0) {
        const vec3 before = velocity + collision.impulse / vehicle.mass;
        if (glm::length(before) > glm::length(velocity)) velocity = before;
    }
    if (glm::length(velocity) <= kKnockSpeed) return;
    Log::Info("fff");
    // A lamp standing in a street may have no body yet: hundreds of kinematic bodies would cost every
    // physics step, so the city gives one only to the lamp that is hit.
    auto& body = gameObject().GetOrAddComponent<Rigidbody>();
    body.isKinematic = false;
    body.SetVelocity(velocity);
    CityPiece::ReleaseOn(gameObject());
    Object::Destroy(&gameObject(), kRemoveAfter);
}

}  // namespace ct
