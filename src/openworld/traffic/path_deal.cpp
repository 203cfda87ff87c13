/*
 * Builds rings of linked path points along splines and joins the ends of car roads to the roads
 * that follow. Both build commands check the spacing, destroy the previous build and then call
 * BuildRoad once for each spline; roadList remembers the results for the next clearing. Car roads
 * need two more passes, one to link and one to move the roads to their final parent. Snapping
 * changes only the splines, so roads already built keep their old positions until they are built
 * again.
 */
#include "openworld/traffic/path_deal.h"

#include <string>

#include "career/traffic/traffic_point_info.h"
#include "openworld/traffic/path_system.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/physics/physics.h"
#include "platform/scene/prefab.h"
#include "platform/spline/spline.h"

namespace ct {

CT_COMPONENT(PathDeal);

namespace {
QervTriger* NewPoint(vec3 at, Transform& road, const char* tag, int k) {
    // The quaternion is the identity, w first. Null comes back both when the template cannot be
    // made and when it lacks its QervTriger; either way BuildRoad adds no more points to that
    // road.
    GameObject* go = Instantiate("TRiger", at, quat(1, 0, 0, 0), &road);
    if (!go) return nullptr;
    go->SetTag(tag);
    go->SetName("p" + std::to_string(k));
    QervTriger* point = go->GetComponent<QervTriger>();
    if (!point) Log::Error("TRiger: the template has no QervTriger");
    return point;
}

// Finds a spline's road only while the road still hangs below it, that is, before the last loop of
// CreatCarTrigger.
QervRoad* RoadBelow(const GameObject& object) { return object.GetComponentInChildren<QervRoad>(true); }
}  // namespace

std::vector<Spline*> PathDeal::Splines() const { return gameObject().GetComponentsInChildren<Spline>(true); }

void PathDeal::ClearsRoad() {
    // Removes the marker components and leaves their control points in place. Without markers
    // CreatCarTrigger links no roads, and each car road ends in a dead end.
    for (TrafficPointInfo* info : gameObject().GetComponentsInChildren<TrafficPointInfo>(true))
        Object::DestroyImmediate(info);
}

void PathDeal::ClearRoad() {
    for (const Ref<GameObject>& road : roadList)
        if (GameObject* o = road.get()) Object::DestroyImmediate(o);
    roadList.clear();
}

QervRoad* PathDeal::BuildRoad(Spline& spline, const std::string& name, const char* tag, Transform& parent) {
    GameObject& object = GameObject::Create(name, &parent);
    object.transform().SetPosition(spline.transform().position());
    auto& road = object.AddComponent<QervRoad>();
    // Listed before any point exists, so that ClearRoad also removes a road whose points could not
    // be made.
    roadList.emplace_back(&object);

    // The position along the spline from 0 to 1, moved on by each MoveByDistance call; the first
    // call, with distance 0, yields the start.
    float t = 0;
    QervTriger* first =
        NewPoint(spline.MoveByDistance(t, 0, 1, SplineEnd::Clamp), object.transform(), tag, 0);
    if (!first) return &road;
    road.points.emplace_back(first);
    first->isfrist = true;
    first->belongRoad = &road;
    QervTriger* last = first;
    const float length = spline.length();
    for (int k = 1; t < 1; ++k) {
        // On a 23 m spline with a spacing of 5, points fall at 0, 5, 10, 15 and 20 m. At 20 only 3
        // m remain, less than one spacing, so that point is moved to the end at 23 and the loop
        // stops; the last gap is then 8 m.
        QervTriger* point = NewPoint(spline.MoveByDistance(t, creatDistance, 1, SplineEnd::Clamp),
                                     object.transform(), tag, k);
        if (!point) break;
        road.points.emplace_back(point);
        last->next = point;
        point->previous = last;
        point->belongRoad = &road;
        last = point;
        if (length - spline.ParameterToDistance(t) < creatDistance) {
            if (SplineControlPoint* end = spline.LastVisibleControlPoint())
                point->transform().SetPosition(end->transform().position());
            break;
        }
    }
    // Closes the ring. Walkers can go round it, while cars look at islast to leave the road, and
    // TurnRound takes the last point's next as the road's first point. A road with a single point
    // becomes its own next and previous.
    last->next = first;
    first->previous = last;
    last->islast = true;
    return &road;
}

bool PathDeal::SpacingUsable() const {
    // Tested before ClearRoad by both build commands, so an unusable spacing leaves the existing
    // roads standing. The comparison also refuses NaN.
    if (creatDistance > 0) return true;
    // A spacing of 0 or less would never reach the end of a spline.
    Log::Error("PathDeal: creatDistance must be above 0, not " + ToText(creatDistance));
    return false;
}

void PathDeal::CreatTrigger() {
    if (!SpacingUsable()) return;
    ClearRoad();
    int i = 0;
    for (Spline* spline : Splines())
        BuildRoad(*spline, "NpcRoad_" + std::to_string(i++), "NpcPoint", transform());
}

void PathDeal::CreatCarTrigger() {
    if (!SpacingUsable()) return;
    ClearRoad();
    const std::vector<Spline*> splines = Splines();
    int i = 0;
    for (Spline* spline : splines)
        BuildRoad(*spline, "CarRoad_" + std::to_string(i++), "CarPoint", spline->transform());
    // Linking waits until all the roads exist, because a marker may name a segment of a spline
    // that comes later in the list.
    for (Spline* spline : splines) {
        QervRoad* road = RoadBelow(spline->gameObject());
        SplineControlPoint* end = spline->LastVisibleControlPoint();
        TrafficPointInfo* info = end ? end->GetComponent<TrafficPointInfo>() : nullptr;
        QervTriger* last = road ? road->GetLastTriger() : nullptr;
        if (!info || !last) continue;
        for (const Ref<SplineControlPoint>& segment : info->nextSegments) {
            // A segment is a control point, and its parent is the spline object whose road
            // follows. Segments without a parent or a road are passed over; one listed twice is
            // linked twice and so drawn twice as often by GetConnnect.
            Transform* following = segment ? segment->transform().parent() : nullptr;
            QervRoad* next = following ? RoadBelow(following->gameObject()) : nullptr;
            if (QervTriger* start = next ? next->GetFristTriger() : nullptr)
                last->connectTrigers.emplace_back(start);
        }
    }
    // Only now may the roads leave their splines, since RoadBelow searched for them there.
    for (const Ref<GameObject>& road : roadList)
        if (GameObject* o = road.get()) o->transform().SetParent(&transform());
}

void PathDeal::SnapToGround() {
    for (Spline* spline : Splines()) {
        for (SplineControlPoint* point : spline->ControlPoints()) {
            Log::Info("{}", point->distance());
            RaycastHit hit;
            // The ray starts at the point itself and reaches 1000 m down; triggers are ignored so
            // that they do not count as ground. A point with nothing below it stays where it is.
            if (Physics::Raycast(point->transform().position(), vec3(0, -1, 0), hit, 1000,
                                 kDefaultRaycastLayers, QueryTriggerInteraction::Ignore))
                point->transform().SetPosition(hit.point);
        }
        // Once per spline, after all its points have moved, so that the curve follows their new
        // positions.
        spline->Refresh();
    }
}

void PathDeal::Describe(Type<PathDeal>& type) {
    type.Field("creatDistance", &PathDeal::creatDistance)
        .Field("roadList", &PathDeal::roadList)
        .Method("ClearsRoad", &PathDeal::ClearsRoad)
        .Method("ClearRoad", &PathDeal::ClearRoad)
        .Method("CreatTrigger", &PathDeal::CreatTrigger)
        .Method("CreatCarTrigger", &PathDeal::CreatCarTrigger)
        .Method("SnapToGround", &PathDeal::SnapToGround)
        .Command("清除", "ClearsRoad")
        .Command("清除触发器", "ClearRoad")
        .Command("创建行人触发器", "CreatTrigger")
        .Command("创建交通触发器", "CreatCarTrigger")
        .Command("对齐到地面", "SnapToGround");
}

}  // namespace ct
