#pragma once
// Where a road may lead: sits on the last control point of a road spline and lists the control points at
// which the following roads begin. Traffic picks one of them when it reaches the end of its road.
#include <vector>

#include "career/traffic/traffic_marks.h"
#include "platform/spline/spline.h"

namespace ct {

class TrafficPointInfo : public Component {
public:
    /// First control points of the roads that may follow (each a child of its spline's object).
    std::vector<Ref<SplineControlPoint>> nextSegments;
    /// Whether the traffic centre draws the links on screen.
    bool debug() const { return debug_.on(); }
    void SetDebug(bool on) { debug_.Set(on); }

    /// The spline of a uniformly chosen entry of `nextSegments`; none when the list is empty or the chosen
    /// point is gone.
    Spline* GetNextPath() const;

    static void Describe(Type<TrafficPointInfo>& type) {
        type.Field("nextSegments", &TrafficPointInfo::nextSegments)
            .Property("debug", &TrafficPointInfo::debug, &TrafficPointInfo::SetDebug);
    }

private:
    TrafficMark debug_;
};

}  // namespace ct
