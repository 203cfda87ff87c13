/*
 * Drives a car by pursuit: OnFrame turns it towards targetPosition, and GetNextTarget moves that
 * point along the road whenever the car comes close. The place on the road is kept both as the
 * parameter nowTF and in metres as nowDistance, and a change of road resets the two together.
 * Collisions and trigger contacts clear isRun; delayed calls to ReBack or CheckWaitingLoop set it
 * again. While the car is a ghost, GhostMove advances only the road data, and SetGhost(false) puts
 * the transform back on the road from it.
 */
#include "career/traffic/ai_car.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "career/traffic/traffic_point_info.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(AICar);

namespace {
/// Metres from a dead end within which another road's start counts as the lane to turn into.
constexpr float kTurnRoundReach = 30;
/// Seconds a knocked car waits before it tries to drive on.
constexpr float kReBackDelay = 4;
}  // namespace

void AICar::Describe(Type<AICar>& type) {
    type.Field("path", &AICar::path)
        .Field("nowTF", &AICar::nowTF)
        .Field("speed", &AICar::speed)
        .Field("steerSpeed", &AICar::steerSpeed)
        .Field("dir", &AICar::dir)
        .Field("isRun", &AICar::isRun)
        .Field("targetPosition", &AICar::targetPosition)
        .Field("totleDistance", &AICar::totleDistance)
        .Field("nowDistance", &AICar::nowDistance)
        .Field("stepDistance", &AICar::stepDistance)
        .Field("isGhost", &AICar::isGhost)
        .Field("carModel", &AICar::carModel)
        .Field("lastTime", &AICar::lastTime)
        .Field("triggerNumber", &AICar::triggerNumber)
        .Property("debug", &AICar::debug, &AICar::SetDebug)
        .Field("groundLayer", &AICar::groundLayer)
        .Field("Vehicle", &AICar::Vehicle)
        .Field("wheels", &AICar::wheels)
        .Method("NowPosition", &AICar::NowPosition)
        .Method("SetGhost", &AICar::SetGhost)
        .Method("GhostMove", &AICar::GhostMove)
        .Method("GetNextTarget", &AICar::GetNextTarget)
        .Method("GetNextPath", &AICar::GetNextPath)
        .Method("ReBack", &AICar::ReBack)
        .Method("CheckWaitingLoop", &AICar::CheckWaitingLoop)
        .Method("Place", &AICar::Place);
}

void AICar::OnStart() {
    // Keeps a car that was already placed where it is; a second Place would move its target on by
    // another step.
    if (!placed_) Place();
}

void AICar::Place() {
    Spline* road = path.get();
    // Leaves placed_ false, so OnStart can still place a car that had no road at this call.
    if (!road) return;
    placed_ = true;
    totleDistance = road->length();
    // Has to be set before GetNextTarget, which adds a step to it: a start at 12 m gives a first
    // target at 15 m with the default step of 3.
    nowDistance = road->ParameterToDistance(nowTF);
    StandOnRoad();
    GetNextTarget();
}

void AICar::StandOnRoad() {
    Spline& road = *path;
    // Works on a copy, so that nowTF keeps matching nowDistance although the car stands a little
    // further on.
    float t = nowTF;
    const vec3 at = road.MoveByParameter(t, 0.01f, 1, SplineEnd::Loop);
    transform().SetPositionAndRotation(at, road.GetOrientation(t));
    targetPosition = at;
}

vec3 AICar::NowPosition() {
    Spline* road = path.get();
    if (!road) return transform().position();
    nowTF = road->DistanceToParameter(nowDistance);
    return road->GetPosition(nowTF);
}

// The end of a road takes two calls. On a 100 m road a step from 99 m gives 102 m, past the end,
// so the target becomes the point at 0.99 and nowTF is set to 1. The next call sees that 1 and
// changes roads.
void AICar::GetNextTarget() {
    Spline* road = path.get();
    if (!road) return;
    if (nowTF >= 1) {
        GetNextPath();
        return;
    }
    nowDistance += stepDistance;
    nowTF = road->DistanceToParameter(nowDistance);
    if (nowTF >= 1) {
        targetPosition = road->GetPosition(0.99f);
        nowTF = 1;
    } else {
        targetPosition = road->GetPosition(nowTF);
    }
}

Spline* AICar::FollowingRoad() const {
    Spline* road = path.get();
    if (!road) return nullptr;
    // A road given by the last control point wins if it is initialised; otherwise the search among
    // the sibling roads decides.
    SplineControlPoint* last = road->LastVisibleControlPoint();
    if (last)
        if (auto* info = last->GetComponent<TrafficPointInfo>())
            if (Spline* next = info->GetNextPath(); next && next->initialised()) return next;
    // A dead end: the nearest road beside this one that starts close to where it ends.
    Transform* roads = road->transform().parent();
    if (!roads) return nullptr;
    const vec3 end = road->GetPosition(1);
    Spline* best = nullptr;
    // Starting from the reach makes one comparison do both jobs: a road that starts 30 m away or
    // more is never taken, and one at 12 m beats one at 20 m.
    float bestDistance = kTurnRoundReach;
    for (Transform* child : roads->children()) {
        auto* other = child->GetComponent<Spline>();
        if (!other || other == road || !other->isActiveAndEnabled()) continue;
        const float d = glm::distance(other->GetPosition(0), end);
        if (d < bestDistance) bestDistance = d, best = other;
    }
    return best;
}

void AICar::GetNextPath() {
    Spline* next = FollowingRoad();
    // The warning is logged only while isRun is still true. A ghost at a dead end comes back here
    // on later visits, and this keeps it from repeating the message.
    if (!next) {
        // Nowhere to go: the car waits at the end of its road.
        if (isRun)
            Log::Warning("{}: road {} leads nowhere; the car stops", name(), path ? path->name() : "none");
        isRun = false;
        nowTF = 1;
        nowDistance = totleDistance;
        return;
    }
    path = *next;
    totleDistance = next->length();
    // Distance beyond the old road is not carried over: a ghost at 103 m on a 100 m road starts
    // the next one at 0.
    nowTF = 0;
    nowDistance = 0;
    targetPosition = next->MoveByParameter(nowTF, 0.01f, 1, SplineEnd::Loop);
}

void AICar::OnFrame() {
    Spline* road = path.get();
    if (!road || !road->initialised() || !isRun || isGhost) return;
    const float dt = Time::Delta();
    Transform& t = transform();
    const vec3 local = t.InverseTransformDirection(targetPosition - t.position());
    t.SetPosition(t.position() + t.forward() * (speed * dt));
    // The heading error is taken in the car's own frame, x sideways and z forward. A target 1 m to
    // the right and 1 m ahead is 0.785 radians off, which gives 78.5 degrees per second at a
    // steerSpeed of 100. For a target behind, the car turns at steerSpeed itself, always to the
    // same side.
    const float rate = local.z >= 0 ? std::atan2(local.x, std::max(local.z, 1e-6f)) * steerSpeed : steerSpeed;
    t.Rotate({0, rate * dt, 0});
    // Wheels turn 100 degrees for each metre driven, so 300 degrees per second at 3 m/s.
    for (const Ref<Transform>& wheel : wheels)
        if (wheel) wheel->Rotate({speed * 100 * dt, 0, 0});
    const vec3 d = targetPosition - t.position();
    // Compares squares, so 9 stands for 3 m. Height is left out, so a target above or below the
    // car's origin still counts as reached.
    if (d.x * d.x + d.z * d.z <= 9) GetNextTarget();
}

// Uses the real time since the last visit, so irregular visits lose no distance: 2.5 seconds at 3
// m/s add 7.5 m. On the same road nowTF is left behind, and NowPosition or SetGhost(false) derives
// it again. isRun is not asked, so a car that was knocked moves on as a ghost.
void AICar::GhostMove() {
    const double now = Time::RealSinceStartup();
    if (path) {
        nowDistance += speed * static_cast<float>(now - lastTime);
        if (nowDistance > totleDistance) GetNextPath();
    }
    lastTime = now;
}

void AICar::SetBodyDynamic(bool dynamic, vec3 velocity) {
    if (auto* body = GetComponent<Rigidbody>()) {
        // The body is made dynamic before it is given a velocity, and any old spin is removed so
        // that it starts off straight.
        body->isKinematic = !dynamic;
        if (dynamic) {
            body->SetVelocity(velocity);
            body->SetAngularVelocity(vec3(0));
        }
    }
}

void AICar::SetGhost(bool ghost) {
    auto* body = GetComponent<Rigidbody>();
    if (ghost) {
        SetBodyDynamic(false, vec3(0));
        if (carModel) carModel->SetActive(false);
        for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
        // A ghost costs the physics nothing: its body leaves the simulation until it is shown again.
        if (body) body->SetEnabled(false);
        lastTime = Time::RealSinceStartup();
        isGhost = true;
        // Nor the frame loop: the centre moves it on while it is a ghost.
        SetEnabled(false);
        return;
    }
    SetEnabled(true);
    if (carModel) carModel->SetActive(true);
    if (body) body->SetEnabled(true);
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
    if (path) {
        // GhostMove advanced only the metres, so the parameter must be derived from them before
        // StandOnRoad reads it.
        nowTF = path->DistanceToParameter(nowDistance);
        StandOnRoad();
    }
    // Keeps the heading but drops pitch and roll, so the car comes back upright.
    const float yaw = transform().eulerAngles().y;
    transform().SetEulerAngles({0, yaw, 0});
    SetBodyDynamic(true, vec3(0));
    // StandOnRoad aims at the spot where the car stands, so a target ahead is needed before it
    // drives.
    GetNextTarget();
    isRun = true;
    triggerNumber = 0;
    isGhost = false;
}

void AICar::OnCollisionEnter(const Collision& collision) {
    if (!collision.rigidbody) return;
    const GameObject& root = collision.rigidbody->transform().root().gameObject();
    // Decided by the layer of the topmost object, so it does not matter which part of a vehicle
    // was hit. Contact with anything else leaves the car driving.
    if (LayerMask::LayerToName(root.layer()) != "Vehicle") return;
    SetBodyDynamic(true, transform().forward() * speed);
    isRun = false;
    Invoke("ReBack", kReBackDelay);
}

namespace {
AICar* CarOf(const Collider& c) {
    const Rigidbody* body = c.attachedRigidbody();
    return body ? body->GetComponent<AICar>() : nullptr;
}
}  // namespace

void AICar::OnTriggerEnter(Collider& other) {
    if (other.isTrigger) return;
    SetBodyDynamic(true, transform().forward() * 2.f);
    isRun = false;
    // Only the body that fills an empty trigger starts the clock and the check; later ones just
    // raise the count.
    if (triggerNumber <= 0) {
        blockedSince_ = Time::Now();
        Invoke("CheckWaitingLoop", kReBackDelay);  // looks again while it waits, in case the wait is a loop
    }
    ++triggerNumber;
    // One entry for each collider that enters, so a car can be listed more than once. Bodies that
    // are not traffic cars raise only triggerNumber, and FirstOfWaitingLoop detects them by that
    // difference.
    if (AICar* car = CarOf(other); car && car != this) blockers_.push_back(car);
}

void AICar::OnTriggerExit(Collider& other) {
    if (other.isTrigger) return;
    if (AICar* car = CarOf(other))
        if (auto it = std::find(blockers_.begin(), blockers_.end(), car); it != blockers_.end())
            blockers_.erase(it);
    // Going from 2 to 1 the car keeps waiting; only the exit that empties the trigger schedules
    // ReBack.
    if (--triggerNumber > 0) return;
    triggerNumber = 0;
    blockers_.clear();
    Invoke("ReBack", kReBackDelay);
}

// Succeeds only if the chain of blockers leads back to this car and no other car in it has waited
// longer. With two cars nose to nose, blocked since 10 s and 12 s, both find the loop and both
// name the first car, so only that one drives on. The limit of eight steps also ends a chain that
// runs into a loop without this car.
bool AICar::FirstOfWaitingLoop() const {
    // Follow the first waiting car in the way of each; only traffic cars that wait for nothing but
    // traffic cars take part (the bus, a wall or a fallen lamp is waited for as before).
    const AICar* car = this;
    const AICar* first = this;
    for (int step = 0; step < 8; ++step) {
        if (car->triggerNumber <= 0 || car->triggerNumber != static_cast<int>(car->blockers_.size()))
            return false;
        const AICar* next = nullptr;
        for (const Ref<AICar>& b : car->blockers_)
            if (const AICar* c = b.get(); c && !c->isGhost && !c->isRun) {
                next = c;
                break;
            }
        if (!next) return false;
        if (next == this) return first == this;
        car = next;
        const vec3 a = car->transform().position(), f = first->transform().position();
        // Equal times are settled by x and then z, so that each car of the loop arrives at the
        // same choice.
        if (car->blockedSince_ < first->blockedSince_ ||
            (car->blockedSince_ == first->blockedSince_ && (a.x < f.x || (a.x == f.x && a.z < f.z))))
            first = car;
    }
    return false;
}

void AICar::CheckWaitingLoop() {
    if (triggerNumber <= 0 || isRun) return;  // the way cleared: ReBack takes over
    // A car that turned into a ghost left the trigger without a word (its colliders went off): it no
    // longer stands in the way.
    for (auto it = blockers_.begin(); it != blockers_.end();) {
        const AICar* c = it->get();
        if (c && !c->isGhost) {
            ++it;
            continue;
        }
        it = blockers_.erase(it);
        // The count goes down with the list, since FirstOfWaitingLoop compares the two. At zero
        // ReBack is called directly, because no trigger exit will come to do it.
        if (--triggerNumber <= 0) {
            triggerNumber = 0;
            ReBack();
            return;
        }
    }
    if (FirstOfWaitingLoop()) {
        isRun = true;
        return;
    }
    Invoke("CheckWaitingLoop", kReBackDelay);
}

// While the trigger is filled, the attempt is put off by another four seconds. Otherwise a ray
// along the car's own downward axis looks for ground, so a car on its roof casts away from the
// road and does not start driving.
void AICar::ReBack() {
    if (triggerNumber > 0) {
        Invoke("ReBack", kReBackDelay);
        return;
    }
    // Ground under the car, not the car's own body.
    const vec3 up = transform().up();
    const Rigidbody* own = GetComponent<Rigidbody>();
    for (const RaycastHit& hit :
         Physics::RaycastAll(transform().position() + up * 0.1f, -up, 1, static_cast<uint32_t>(groundLayer),
                             QueryTriggerInteraction::Ignore))
        if (!hit.collider || !own || hit.collider->attachedRigidbody() != own) {
            isRun = true;
            return;
        }
}

}  // namespace ct
