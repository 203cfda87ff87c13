/*
 * Marks gates as passed by vehicles and records the extremes of a vehicle's motion for later
 * reading.
 */
#include "openworld/vehicle/course.h"

#include <algorithm>

#include "openworld/vehicle/helicopter.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/physics/rigidbody.h"

namespace ct {

CT_COMPONENT(CourseGate);
CT_COMPONENT(TiltWatch);

void CourseGate::OnTriggerEnter(Collider& other) {
    if (passed) return;
    Rigidbody* body = other.attachedRigidbody();
    // A body with neither controller leaves the gate open for a later vehicle.
    if (!body || !(body->GetComponent<VehicleController>() || body->GetComponent<Helicopter>())) return;
    passed = true;
    if (GameObject* f = flag.get()) f->SetActive(false);
}

void CourseGate::Describe(Type<CourseGate>& type) {
    type.Field("flag", &CourseGate::flag).Field("passed", &CourseGate::passed);
}

// Starting from the real height matters below y = 0, where the default of 0 would stand as a false
// peak.
void TiltWatch::OnStart() { highest = position.y = transform().position().y; }

void TiltWatch::OnStep() {
    const Transform& t = transform();
    position = t.position();
    if (const Rigidbody* b = GetComponent<Rigidbody>()) speed = glm::length(b->velocity());
    // Kept as a running minimum: a lean of 60° gives 0.5, which remains after the vehicle rights
    // itself.
    lowestUp = std::min(lowestUp, t.up().y);
    highest = std::max(highest, position.y);
}

void TiltWatch::Describe(Type<TiltWatch>& type) {
    type.Field("position", &TiltWatch::position)
        .Field("speed", &TiltWatch::speed)
        .Field("lowestUp", &TiltWatch::lowestUp)
        .Field("highest", &TiltWatch::highest);
}

}  // namespace ct
