/*
 * Drives the prop through one timer, `checkTimeLeft`, which the collision and trigger handlers set
 * and OnFrame runs down. Both kinds of contact go through MakePhysical, and `isHit` decides what
 * happens when the timer ends. The timer also runs from the start, but ending on an untouched prop
 * changes nothing.
 */
#include "openworld/props/break_collision_item.h"

#include <algorithm>

#include "openworld/city/city_piece.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(BreakCollisionItem);

void BreakCollisionItem::Describe(Type<BreakCollisionItem>& type) {
    type.Field("com", &BreakCollisionItem::com)
        .Field("checkTime", &BreakCollisionItem::checkTime)
        .Field("checkTimeLeft", &BreakCollisionItem::checkTimeLeft)
        .Field("isHit", &BreakCollisionItem::isHit)
        .Field("mass", &BreakCollisionItem::mass)
        .Field("currentRigidbody", &BreakCollisionItem::currentRigidbody)
        .Method("MakePhysical", &BreakCollisionItem::MakePhysical);
}

void BreakCollisionItem::MakePhysical() {
    // A second contact must not add another body or stop the one already moving.
    if (currentRigidbody) return;
    auto& body = gameObject().AddComponent<Rigidbody>();
    const Transform& centre = com ? *com : transform();
    body.SetCenterOfMass(transform().InverseTransformPoint(centre.position()));
    body.mass = mass;
    body.SetVelocity(vec3(0));
    body.SetAngularVelocity(vec3(0));
    currentRigidbody = body;
    CityPiece::ReleaseOn(gameObject());
}

void BreakCollisionItem::OnCollisionEnter(const Collision& collision) {
    if (!collision.rigidbody) return;
    isHit = true;
    checkTimeLeft = checkTime;
    MakePhysical();
}

// Once the prop has a body, its own colliders belong to it and must not count as visitors.
bool BreakCollisionItem::Counts(const Collider& other) const {
    Rigidbody* body = other.attachedRigidbody();
    return body && &body->gameObject() != &gameObject();
}

void BreakCollisionItem::OnTriggerEnter(Collider& other) {
    if (!Counts(other)) return;
    if (std::find(triggerInList.begin(), triggerInList.end(), Ref<Collider>(other)) != triggerInList.end())
        return;
    triggerInList.push_back(other);
    // A negative value makes OnFrame return early, which holds the countdown until the list is
    // empty again.
    if (checkTimeLeft > 0) checkTimeLeft = -1;
    if (triggerInList.size() == 1) MakePhysical();
}

void BreakCollisionItem::OnTriggerExit(Collider& other) {
    auto it = std::find(triggerInList.begin(), triggerInList.end(), Ref<Collider>(other));
    if (it == triggerInList.end()) return;
    triggerInList.erase(it);
    if (triggerInList.empty()) checkTimeLeft = checkTime;
}

void BreakCollisionItem::OnFrame() {
    if (checkTimeLeft <= 0) return;
    checkTimeLeft -= Time::Delta();
    // The end is handled once: 0.01 s left less a 0.016 s frame gives -0.006, and the next frame
    // returns at the first test.
    if (checkTimeLeft > 0) return;
    if (isHit) {
        Object::Destroy(&gameObject());
    } else if (currentRigidbody) {
        // The reference is cleared as well, so that the next contact passes the guard in
        // MakePhysical and gets a new body.
        Object::DestroyImmediate(currentRigidbody.get());
        currentRigidbody.Reset();
    }
}

}  // namespace ct
