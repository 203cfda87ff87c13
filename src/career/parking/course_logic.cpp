#include "career/parking/course_logic.h"

#include <cmath>

#include "career/parking/bus_stops.h"
#include "foundation/notification/notification_center.h"
#include "platform/core/time.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/transform.h"

namespace ct {

CT_COMPONENT(BusZone);
CT_COMPONENT(ParkingBay, BusZone);
CT_COMPONENT(ParkingFinish, BusZone);
CT_COMPONENT(BusHitDetector);

namespace {
constexpr float kStandingSpeed =
    1;  ///< metres per second towards a body, below which a blow is not the bus's
}  // namespace

GameObject* BusZone::Bus() const {
    if (!bus_) bus_ = GameObject::FindWithTag(busTag);
    return bus_.get();
}

bool BusZone::BusInside() const {
    const GameObject* bus = Bus();
    if (!bus) return false;
    const vec3 p = transform().InverseTransformPoint(bus->transform().position());
    return std::abs(p.x) <= halfSize.x && std::abs(p.y) <= halfSize.y && std::abs(p.z) <= halfSize.z;
}

float BusZone::BusSpeed() const {
    const GameObject* bus = Bus();
    const Rigidbody* body = bus ? bus->GetComponent<Rigidbody>() : nullptr;
    return body ? glm::length(body->velocity()) : 0.f;
}

void BusZone::Describe(Type<BusZone>& type) {
    type.Field("halfSize", &BusZone::halfSize)
        .Field("busTag", &BusZone::busTag)
        .Field("busInside", &BusZone::busInside);
}

void ParkingBay::OnFrame() {
    busInside = BusInside();
    if (parked) return;
    const GameObject* bus = Bus();
    bool lined = false;
    if (bus && busInside && BusSpeed() <= maxSpeed) {
        const float c = std::abs(glm::dot(bus->transform().forward(), transform().forward()));
        lined = c >= std::cos(glm::radians(maxAngle));
    }
    held = lined ? held + Time::Delta() : 0;
    if (held < holdTime) return;
    parked = true;
    NotificationCenter::DefaultCenter().PostNotification(this, "ParkComplete");
    if (BusParkMission* m = mission.get()) m->ParkOK(stop.get() ? stop.get() : &gameObject());
}

void ParkingBay::Describe(Type<ParkingBay>& type) {
    type.Field("mission", &ParkingBay::mission)
        .Field("stop", &ParkingBay::stop)
        .Field("maxSpeed", &ParkingBay::maxSpeed)
        .Field("maxAngle", &ParkingBay::maxAngle)
        .Field("holdTime", &ParkingBay::holdTime)
        .Field("held", &ParkingBay::held)
        .Field("parked", &ParkingBay::parked);
}

void ParkingFinish::OnFrame() {
    busInside = BusInside();
    if (reached || !busInside) return;
    reached = true;
    NotificationCenter::DefaultCenter().PostNotification(this, "MissionComplete");
}

void ParkingFinish::Describe(Type<ParkingFinish>& type) { type.Field("reached", &ParkingFinish::reached); }

void BusHitDetector::OnCollisionEnter(const Collision& c) { Touch(c); }
void BusHitDetector::OnCollisionStay(const Collision& c) { Touch(c); }

void BusHitDetector::Touch(const Collision& c) {
    if (c.gameObject && c.gameObject->CompareTag("Ground")) return;
    // A car running into the bus is no fault of the driver's: a blow from a body counts only when the
    // bus itself moves towards that body (not while it stands at a stop, nor when it is shoved).
    if (const Rigidbody* own = GetComponent<Rigidbody>(); c.rigidbody && own) {
        const vec3 v = own->velocity();
        vec3 towards = c.rigidbody->transform().position() - transform().position();
        towards.y = 0;
        const float d = glm::length(towards);
        if (d <= 0 || glm::dot(vec3(v.x, 0, v.z), towards / d) < kStandingSpeed) return;
    }
    // The ground under the wheels pushes up; a wall or a car pushes sideways.
    const vec3 j = c.impulse;
    if (std::hypot(j.x, j.z) < minImpulse) return;
    const double now = Time::Now();
    if (now - lastHit < quietTime) {
        lastHit = now;  // the same scrape goes on
        return;
    }
    lastHit = now;
    ++hits;
    NotificationCenter::DefaultCenter().PostNotification(this, "HitSomeThing");
}

void BusHitDetector::Describe(Type<BusHitDetector>& type) {
    type.Field("minImpulse", &BusHitDetector::minImpulse)
        .Field("quietTime", &BusHitDetector::quietTime)
        .Field("hits", &BusHitDetector::hits);
}

}  // namespace ct
