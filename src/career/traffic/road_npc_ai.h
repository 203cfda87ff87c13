#pragma once
// A pedestrian on a pavement spline: walks from control point to control point in its direction. Far
// from the bus the traffic centre turns it into a ghost that is hidden and advanced by the real time
// between the centre's visits. At the end of an open spline it turns round and walks back.
#include "career/traffic/traffic_marks.h"
#include "platform/scene/component.h"
#include "platform/spline/spline.h"

namespace ct {

class RoadNPCAI : public Component {
public:
    Ref<Spline> path;
    float nowTF = 0;  ///< set by the centre as a fraction of the path's length
    float speed = 3;  ///< metres per second
    int dir = 1;      ///< +1 towards the spline's end, −1 towards its start
    bool isRun = true;
    float totleDistance = 0;  ///< metres
    float nowDistance = 0;    ///< metres from the start
    bool isGhost = false;
    Ref<GameObject> peopleModel;          ///< the visible model
    Ref<SplineControlPoint> targetPoint;  ///< the control point walked to
    vec3 nowPosition{0};                  ///< the logical position, world space
    double lastTime = 0;                  ///< real seconds since start of the last ghost step

    /// Whether the traffic centre marks it on screen.
    bool debug() const { return debug_.on(); }
    void SetDebug(bool on) { debug_.Set(on); }

    vec3 GetNowPosition() const { return nowPosition; }
    void SetGhost(bool ghost);
    void GhostMove();
    void FindNextTarget();
    /// Puts the pedestrian on `path` at `nowTF`, as when it is created. The centre calls it once set.
    void Place();

    static void Describe(Type<RoadNPCAI>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    /// Walks `metres` towards the target, stepping on to the next point when within reach of it.
    void Walk(float metres);
    void StepOn();
    void Face();
    bool placed_ = false;
    TrafficMark debug_;
};

}  // namespace ct
