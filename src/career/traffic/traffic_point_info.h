#pragma once
// Where a road may lead: sits on the last control point of a road spline and lists the control points at
// which the following roads begin. Traffic picks one of them when it reaches the end of its road.
#include <vector>

#include "platform/spline/spline.h"

namespace ct {

class TrafficPointInfo : public Component {
public:
    /// First control points of the roads that may follow (each a child of its spline's object).
    std::vector<Ref<SplineControlPoint>> nextSegments;
    bool debug = false;  ///< the traffic centre draws the links on screen

    /// The spline of a uniformly chosen entry of `nextSegments`; none when the list is empty or the chosen
    /// point is gone.
    Spline* GetNextPath() const;

    static void Describe(Type<TrafficPointInfo>& type) {
        type.Field("nextSegments", &TrafficPointInfo::nextSegments).Field("debug", &TrafficPointInfo::debug);
    }
};

}  // namespace ct
