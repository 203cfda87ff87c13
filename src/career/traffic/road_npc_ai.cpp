/*
 * Walks a pedestrian by a logical position, nowPosition, which the transform follows only while
 * the figure is shown. OnFrame and GhostMove both feed Walk, one with frame time and the other
 * with the real time since the last visit, so hidden and shown walkers take the same route. Place
 * has to come first, as it sets nowPosition and the first target.
 */
#include "career/traffic/road_npc_ai.h"

#include "platform/animation/animator.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"

namespace ct {

CT_COMPONENT(RoadNPCAI);

namespace {
constexpr float kReach = 0.5f;  ///< metres from a control point at which the next one becomes the target
}

void RoadNPCAI::Describe(Type<RoadNPCAI>& type) {
    type.Field("path", &RoadNPCAI::path)
        .Field("nowTF", &RoadNPCAI::nowTF)
        .Field("speed", &RoadNPCAI::speed)
        .Field("dir", &RoadNPCAI::dir)
        .Field("isRun", &RoadNPCAI::isRun)
        .Field("totleDistance", &RoadNPCAI::totleDistance)
        .Field("nowDistance", &RoadNPCAI::nowDistance)
        .Field("isGhost", &RoadNPCAI::isGhost)
        .Field("peopleModel", &RoadNPCAI::peopleModel)
        .Field("targetPoint", &RoadNPCAI::targetPoint)
        .Field("nowPosition", &RoadNPCAI::nowPosition)
        .Field("lastTime", &RoadNPCAI::lastTime)
        .Property("debug", &RoadNPCAI::debug, &RoadNPCAI::SetDebug)
        .Method("GetNowPosition", &RoadNPCAI::GetNowPosition)
        .Method("SetGhost", &RoadNPCAI::SetGhost)
        .Method("GhostMove", &RoadNPCAI::GhostMove)
        .Method("FindNextTarget", &RoadNPCAI::FindNextTarget)
        .Method("Place", &RoadNPCAI::Place);
}

void RoadNPCAI::OnStart() {
    if (!placed_) Place();
}

void RoadNPCAI::Place() {
    Spline* walk = path.get();
    if (!walk) return;
    placed_ = true;
    totleDistance = walk->length();
    // nowTF comes in as a fraction of the length and goes out as a spline parameter: 0.25 on an 80
    // m path gives 20 m, then the parameter at 20 m. Set it afresh before calling Place again.
    nowDistance = totleDistance * nowTF;
    nowTF = walk->DistanceToParameter(nowDistance);
    float t = nowTF;
    const vec3 at = walk->MoveByParameter(t, 0.01f, 1, SplineEnd::Loop);
    transform().SetPositionAndRotation(at, walk->GetOrientation(t));
    nowPosition = at;
    FindNextTarget();
    // The walk clip runs at the walking speed.
    if (GameObject* model = peopleModel.get())
        if (auto* animator = model->GetComponentInChildren<Animator>(true))
            animator->SetFloat("Speed", speed);
}

void RoadNPCAI::FindNextTarget() {
    Spline* walk = path.get();
    if (!walk) return;
    const auto points = walk->ControlPoints();
    if (points.empty()) return;
    // The fallback when the search below finds no point in the walking direction.
    targetPoint = *points.front();
    // With points at 0, 10 and 20 m and the walker at 12 m, direction 1 picks the point at 20 m,
    // and -1, scanning from the end, picks the one at 10 m.
    if (dir >= 0) {
        for (SplineControlPoint* p : points)
            if (p->distance() >= nowDistance) {
                targetPoint = *p;
                break;
            }
    } else {
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            if ((*it)->distance() <= nowDistance) {
                targetPoint = **it;
                break;
            }
    }
    Face();
}

void RoadNPCAI::Face() {
    if (!targetPoint) return;
    vec3 d = targetPoint->transform().position() - transform().position();
    // Height is dropped so that the figure stays upright on a slope. A walker standing on its
    // target keeps its rotation, as a zero vector cannot be normalised.
    d.y = 0;
    if (glm::dot(d, d) > 1e-6f) transform().SetRotation(LookRotation(glm::normalize(d)));
}

void RoadNPCAI::StepOn() {
    SplineControlPoint* at = targetPoint.get();
    if (!at) return;
    SplineControlPoint* next = dir >= 0 ? at->NextSegment() : at->PreviousSegment();
    if (!next) {
        // The end of an open spline: turn round.
        dir = dir >= 0 ? -1 : 1;
        next = dir >= 0 ? at->NextSegment() : at->PreviousSegment();
    }
    // A path with a single point has no neighbour either way, so the target stays.
    if (next) targetPoint = *next;
}

void RoadNPCAI::Walk(float metres) {
    SplineControlPoint* target = targetPoint.get();
    if (!target) return;
    const vec3 goal = target->transform().position();
    const vec3 d = goal - nowPosition;
    const float left = glm::length(d);
    // Never goes past the goal: 4 m away with 10 m to walk, the walker stops at the goal and the
    // other 6 m are dropped. This branch also avoids dividing by a distance of zero.
    nowPosition = left <= metres ? goal : nowPosition + d * (metres / left);
    if (glm::distance(nowPosition, goal) <= kReach) {
        StepOn();
        // A ghost's transform stays where it was hidden; only nowPosition and the target move on.
        if (!isGhost) {
            transform().SetPosition(nowPosition);
            Face();
        }
    }
}

void RoadNPCAI::OnFrame() {
    Spline* walk = path.get();
    if (isGhost || !walk || !walk->initialised() || !isRun) return;
    Walk(speed * Time::Delta());
    transform().SetPosition(nowPosition);
}

void RoadNPCAI::GhostMove() {
    const double now = Time::RealSinceStartup();
    if (isRun) Walk(speed * static_cast<float>(now - lastTime));
    // Updated even while the walker stands still, so that time spent standing is not walked off
    // later.
    lastTime = now;
}

void RoadNPCAI::SetGhost(bool ghost) {
    // A ghost leaves the frame loop too: the centre moves it on.
    SetEnabled(!ghost);
    if (ghost) {
        if (peopleModel) peopleModel->SetActive(false);
        lastTime = Time::RealSinceStartup();
    } else {
        if (peopleModel) peopleModel->SetActive(true);
        // The position goes first, because Face measures its direction from the transform.
        transform().SetPosition(nowPosition);
        Face();
    }
    isGhost = ghost;
}

}  // namespace ct
