/*
 * Draws one link at random and answers with its spline; a point listed twice is chosen twice as
 * often.
 */
#include "career/traffic/traffic_point_info.h"

#include "platform/core/random.h"

namespace ct {

CT_COMPONENT(TrafficPointInfo);

Spline* TrafficPointInfo::GetNextPath() const {
    if (nextSegments.empty()) return nullptr;
    const Ref<SplineControlPoint>& chosen =
        nextSegments[Random::Range(0, static_cast<int>(nextSegments.size()))];
    return chosen ? chosen->spline() : nullptr;
}

}  // namespace ct
