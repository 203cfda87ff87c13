#pragma once
// The asset check of the parking courses: a course needs exactly one start point for the bus and
// exactly one final point, or the level could not be started or never be won; and the passengers of
// its stops must have a clear pavement between their shelter and the bus door, which the city's
// trees, lamps and street furniture would otherwise stand in.
#include <string>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

/// What is wrong with a course template (empty when it is sound).
std::vector<std::string> CheckParkingCourse(const Json& course);

struct CityPlan;

/// The city props that stand within `clearance` metres of a stop's passengers: of their places, their
/// walk from there along the stop's "Path" to its door, and of its "Shelter". A stop is an object with
/// the children "People" and "Path".
std::vector<std::string> CheckStopsClearOfProps(const Json& course, const CityPlan& plan,
                                                float clearance = 1.f);

}  // namespace ct
