#pragma once
// A prop that stands static until something with a body touches it, then turns physical. A collision
// marks it hit and starts a countdown after which it is removed; a body inside its trigger holds the
// countdown, and when the last one leaves, the countdown restarts. An item never hit goes static again
// when its countdown ends.
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

class BreakCollisionItem : public Component {
public:
    Ref<Transform> com;       ///< centre of mass; the item's own transform when none
    float checkTime = 5;      ///< seconds
    float checkTimeLeft = 5;  ///< seconds; a negative value holds the countdown
    bool isHit = false;
    std::vector<Ref<Collider>> triggerInList;  ///< colliders with a body now inside the trigger
    float mass = 10;                           ///< kilograms, of the body the item gets
    Ref<Rigidbody> currentRigidbody;

    /// Gives the item a body of its own (once).
    void MakePhysical();

    static void Describe(Type<BreakCollisionItem>& type);

private:
    void OnReset() override { com = transform(); }
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnFrame() override;
    bool Counts(const Collider& other) const;
};

}  // namespace ct
