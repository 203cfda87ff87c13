/*
 * Plays the boarding at a bus stop and dresses the bus. Once ParkOK is called with the stop,
 * passengers set off along its walk path one at a time, and each switches its own object off at
 * the door. BusParkMission::OnFrame waits until none is active, then removes the mission, closes
 * the door and posts "BusPeopleGoInOver". PartyBus works apart from this: it sets the bus textures
 * and the wheels' forward friction.
 */
#include "career/parking/bus_stops.h"

#include <algorithm>
#include <cmath>

#include "foundation/data/qdx_data_extensions.h"
#include "foundation/data/qdx_records.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/assets/render_assets.h"
#include "platform/scene/transform.h"
#include "ui/ui_tween.h"

namespace ct {

CT_COMPONENT(BusRoadInfo);
CT_COMPONENT(DancePeople);
CT_COMPONENT(BusParkMission);
CT_COMPONENT(PartyBus);

// The points are in walking order; DancePeople takes the last as the door.
void BusRoadInfo::Describe(Type<BusRoadInfo>& type) { type.Field("list", &BusRoadInfo::list); }

// ---- passenger

void DancePeople::OnStart() {
    // A random heading here and a random start point in PlayDance keep the crowd from dancing in
    // step.
    transform().SetEulerAngles(vec3(0, static_cast<float>(Random::Range(0, 360)), 0));
    PlayDance();
}

void DancePeople::PlayDance() {
    if (auto* animator = GetComponentInChildren<Animator>())
        animator->Play("dance", -1, Random::Range(0.f, 0.9f));
}

void DancePeople::SetSpeed() {
    if (auto* animator = GetComponentInChildren<Animator>()) animator->speed = 1;
}

void DancePeople::WalkToTarget(const std::vector<Ref<Transform>>& points) {
    walkPoints = points;
    walkToTarget = true;
    nowPoint = 0;
    if (auto* animator = GetComponentInChildren<Animator>()) animator->CrossFade("IdleWalk", 0.1f);
    const Transform* door = walkPoints.empty() ? nullptr : walkPoints.back().get();
    if (!door) {
        walkToTarget = false;
        return;
    }
    // Aims at the point before the door because reaching it starts the uphill walk in OnFrame:
    // with 4 points nowPoint becomes 2.
    if (door->InverseTransformPoint(transform().position()).x > 0 && walkPoints.size() >= 2) {
        // Already on the door's side of the path: straight for the point before the door.
        nowPoint = static_cast<int>(walkPoints.size()) - 2;
        return;
    }
    if (const Transform* first = walkPoints.front().get()) {
        vec3 p = first->position();
        // The ray starts above the first point at the passenger's own height; with no hit the
        // passenger stays at that height.
        p.y = transform().position().y;
        transform().SetPosition(p);
        RaycastHit hit;
        if (Physics::Raycast(p, vec3(0, -1, 0), hit)) transform().SetPosition(hit.point);
    }
}

void DancePeople::OnFrame() {
    if (!walkToTarget) return;
    // Reached when skipped empty points use up the path; a normal walk ends at the bottom of this
    // method.
    if (nowPoint >= static_cast<int>(walkPoints.size())) {
        walkToTarget = false;
        gameObject().SetActive(false);
        return;
    }
    const Transform* target = walkPoints[static_cast<size_t>(nowPoint)].get();
    if (!target) {
        ++nowPoint;
        return;
    }
    const float dt = Time::Delta();
    Transform& t = transform();
    const vec3 to = target->position() - t.position();
    // With no horizontal distance there is no heading, and atan2(0, 0) would turn the passenger to
    // yaw 0. This can happen right after WalkToTarget has put it on the first point.
    if (to.x != 0 || to.z != 0) {
        const float wanted = glm::degrees(std::atan2(to.x, to.z));
        const float yaw = t.eulerAngles().y;
        // Brings the difference into -180 to 180 for the short way round: from yaw 350 to 10, -340
        // becomes 20.
        float diff = std::remainder(wanted - yaw, 360.f);
        const float step = kTurnSpeed * dt;
        diff = std::clamp(diff, -step, step);
        t.SetEulerAngles(vec3(0, yaw + diff, 0));
    }
    vec3 p = t.position() + t.forward() * (kWalkSpeed * dt);
    const bool lastLeg = nowPoint == static_cast<int>(walkPoints.size()) - 1;
    // The heading is level, so the climb into the bus has to be added separately.
    if (lastLeg) p.y += kClimbSpeed * dt;
    t.SetPosition(p);

    const vec3 left = target->position() - p;
    if (std::hypot(left.x, left.z) < kReach) {
        ++nowPoint;
        const int count = static_cast<int>(walkPoints.size());
        // With 4 points, reaching index 2 starts the uphill walk for the last leg, and reaching
        // index 3 switches the object off, which the mission counts as boarded.
        if (nowPoint == count - 1) {
            if (auto* animator = GetComponentInChildren<Animator>()) animator->CrossFade("UphillWalk", 0.5f);
        } else if (nowPoint >= count) {
            walkToTarget = false;
            gameObject().SetActive(false);
        }
    }
}

void DancePeople::Describe(Type<DancePeople>& type) {
    type.Field("danceArray", &DancePeople::danceArray)
        .Field("walkPoints", &DancePeople::walkPoints)
        .Field("nowPoint", &DancePeople::nowPoint)
        .Field("walkToTarget", &DancePeople::walkToTarget)
        .Method("PlayDance", &DancePeople::PlayDance)
        .Method("SetSpeed", &DancePeople::SetSpeed);
}

// ---- stop

void BusParkMission::OnStart() {
    // Gives 3 or 4, as the upper bound is exclusive; the index pick below relies on the same. A
    // shorter list is emptied.
    const int remove = Random::Range(3, 5);
    for (int i = 0; i < remove && !list.empty(); ++i) {
        const auto at = list.begin() + Random::Range(0, static_cast<int>(list.size()));
        if (DancePeople* p = at->get()) Destroy(&p->gameObject());
        list.erase(at);
    }
}

void BusParkMission::ParkOK(GameObject* stop) {
    // Ignores repeat calls while boarding runs. A stop without a path leaves detect false, so a
    // later call can still start it.
    if (detect || !stop) return;
    info = stop->GetComponent<BusRoadInfo>();
    if (!info) {
        Log::Error("BusParkMission: the stop ", stop->name(), " has no walk path");
        return;
    }
    detect = true;
    if (!list.empty())
        if (DancePeople* p = list[static_cast<size_t>(nowindex)].get()) p->WalkToTarget(info->list);
    UITween::ShowTween("OpenBusDoor");
    Invoke("NextPeople", kBoardInterval);
    // Scaled to nothing and not destroyed: NextPeople still reads the walk path from the stop's
    // BusRoadInfo.
    stop->transform().SetLocalScale(vec3(0));
}

// Starting from nowindex 0 with 3 passengers, the calls raise it to 1, 2 and 3; the third finds no
// one and does not invoke again.
void BusParkMission::NextPeople() {
    nowindex += 1;
    if (nowindex >= static_cast<int>(list.size())) return;
    if (DancePeople* p = list[static_cast<size_t>(nowindex)].get())
        if (const BusRoadInfo* road = info.get()) p->WalkToTarget(road->list);
    Invoke("NextPeople", kBoardInterval);
}

void BusParkMission::OnFrame() {
    if (!detect) return;
    // Passengers still waiting their turn are active and count as left, so boarding cannot end
    // between two of them. Destroyed ones count as gone.
    const bool anyLeft = std::any_of(list.begin(), list.end(), [](const Ref<DancePeople>& p) {
        const DancePeople* d = p.get();
        return d && d->gameObject().activeSelf();
    });
    if (anyLeft) return;
    detect = false;
    Transform* parent = transform().parent();
    Destroy(parent ? &parent->gameObject() : &gameObject());
    UITween::HideTween("OpenBusDoor");
    NotificationCenter::DefaultCenter().PostNotification(this, "BusPeopleGoInOver");
}

void BusParkMission::Describe(Type<BusParkMission>& type) {
    type.Field("list", &BusParkMission::list)
        .Field("info", &BusParkMission::info)
        .Field("nowindex", &BusParkMission::nowindex)
        .Field("detect", &BusParkMission::detect)
        .Method("ParkOK", &BusParkMission::ParkOK)
        .Method("NextPeople", &BusParkMission::NextPeople);
}

// ---- bus dress

void PartyBus::OnStart() {
    if (!car) car = GetComponent<VehicleController>();
    FreashPartyBusSurface();
    NotificationCenter::DefaultCenter().AddObserver(*this, "FreashPartyBusSurface");
}

void PartyBus::FreashPartyBusSurface() {
    std::shared_ptr<QDXCarData> record;
    // Without a record, or when a texture fails to load, the bus keeps the texture it has.
    if (!QDXDataExtensions::TryGetCustom<QDXCarData>(CarName, record)) return;
    auto texture = [](const std::string& name) { return RenderAssets::Get().LoadTexture("CarTex/" + name); };
    if (body)
        if (auto t = texture(record->nowpaint->resouce)) body->SetMainTexture(t);
    if (wheel)
        if (auto t = texture(record->nowwheel->resouce)) wheel->SetMainTexture(t);
}

void PartyBus::OnFrame() {
    VehicleController* c = car.get();
    if (!c) return;
    // Written every frame, so letting go of the button restores the normal grip without any stored
    // state.
    const float stiffness = Input::GetButton("Jump") ? fstiffness : kNormalStiffness;
    for (WheelControl& w : c->Wheels)
        if (WheelCollider* collider = w.Collider.get()) collider->forwardFriction.stiffness = stiffness;
}

void PartyBus::Describe(Type<PartyBus>& type) {
    type.Field("body", &PartyBus::body)
        .Field("wheel", &PartyBus::wheel)
        .Field("CarName", &PartyBus::CarName)
        .Field("car", &PartyBus::car)
        .Field("fstiffness", &PartyBus::fstiffness)
        .Method("FreashPartyBusSurface", &PartyBus::OnFreashPartyBusSurface);
}

}  // namespace ct
