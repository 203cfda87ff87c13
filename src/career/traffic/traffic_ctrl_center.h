#pragma once
// The spline traffic of a bus level. When it starts it fills every road spline (under its object
// "CarPath") with cars and every pavement spline (under "WalkPath") with people at fixed spacing.
// Then, a few of them each frame, it turns those far from the bus (`playerTarget`) into ghosts, which
// cost one distance update per visit, and turns ghosts that the bus has come near back into bodies.
#include <vector>

#include "career/traffic/ai_car.h"
#include "career/traffic/road_npc_ai.h"
#include "platform/scene/prefab.h"
#include "platform/spline/spline.h"

namespace ct {

class TrafficPointInfo;

class TrafficCtrlCenter : public Component {
public:
    /// Where "CarPath" and "WalkPath" are looked for: this object when none. A course laid in the built
    /// city names the city, whose lanes the traffic then drives.
    Ref<Transform> roads;
    std::vector<Ref<Spline>> roadList;  ///< set at start
    std::vector<Ref<Spline>> walkList;  ///< set at start
    std::vector<TemplateRef> carPrefab;
    std::vector<TemplateRef> peoplePrefab;
    std::vector<Ref<RoadNPCAI>> peoples;  ///< in creation order
    Ref<Transform> playerTarget;          ///< the bus: distances are measured to it
    std::vector<Ref<AICar>> cars;         ///< in creation order
    std::vector<ivec2> activeAreas;
    float creatCarDistance = 10;  ///< metres between cars along a road
    float creatCarChance = 1;     ///< not read
    float creatPeopleDistance = 10;
    float creatPeopleChance = 1;  ///< not read
    int detectTimes = 5;          ///< indices visited per frame
    int nowdetect = 0;

    void CreatCars();
    void CreatPeople();
    /// Whether `position` lies within `distance` of the bus, across the ground (x, z).
    bool DetectIsInArea(vec3 position, float distance) const;
    /// The 162-metre square cell of a world position.
    static ivec2 GetArea(vec3 position);
    void FreashActiveArea();
    bool DetectIsInActiveArea(ivec2 cell) const;

    static void Describe(Type<TrafficCtrlCenter>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;
    void Visit(int index);
    /// What the development marks read at a road's end: its last control point's link information.
    struct RoadEnd {
        Ref<SplineControlPoint> point;
        uint32_t revision = 0;  ///< of the point's object's components when it was looked up
        const TrafficPointInfo* info = nullptr;
    };
    /// The link information at the road's last control point, through what `kept` holds while the road's
    /// last child and its components stay as they were.
    static const TrafficPointInfo* RoadEndInfo(const Spline& road, RoadEnd& kept);
    std::vector<RoadEnd> roadEnds_;  ///< for roadList, by index
    /// A car shown at `at` would stand in another car that drives there: within `kCarClearance`.
    bool CarSpotTaken(const AICar& coming, vec3 at) const;
    /// The object called `name` below `roads` (or this one): a child, or, for a centre over a whole
    /// built city, the nearest descendant of that name (the city keeps its lanes under "Roads").
    Transform* FindBelow(const char* name) const;
    /// Parameters 1·step, 2·step, … up to 1 for splines of these lengths, by repeated addition.
    template <class F>
    void Fill(std::vector<Ref<Spline>>& splines, float spacing, const std::vector<TemplateRef>& prefabs,
              const char* what, F&& make);
};

}  // namespace ct
