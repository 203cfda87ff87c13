#pragma once
// The developers' road builder: turns the splines below its object into roads of path points (each
// an instance of the template "TRiger"), links the ends of car roads where the traffic markers say
// they lead, and snaps splines to the ground. Its operations run from the editor's menu, from a
// scene's start event or from a test.
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

class Spline;
class QervRoad;

class PathDeal : public Component {
public:
    float creatDistance = 5;                ///< metres between two path points along a spline
    std::vector<Ref<GameObject>> roadList;  ///< the road objects of the last build

    /// Destroys every traffic marker below this object.
    void ClearsRoad();
    /// Destroys the roads of the last build.
    void ClearRoad();
    /// Builds a pedestrian road ("NpcPoint" points) along each spline.
    void CreatTrigger();
    /// Builds a car road ("CarPoint" points) along each spline and links the roads' ends.
    void CreatCarTrigger();
    /// Moves every control point down onto what lies below it.
    void SnapToGround();

    static void Describe(Type<PathDeal>& type);

private:
    std::vector<Spline*> Splines() const;
    /// False, with an error, for a spacing that would never reach a spline's end.
    bool SpacingUsable() const;
    /// A road along `spline`, under `parent`, named `name`, with points tagged `tag`.
    QervRoad* BuildRoad(Spline& spline, const std::string& name, const char* tag, Transform& parent);
};

}  // namespace ct
