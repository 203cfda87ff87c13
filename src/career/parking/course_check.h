#pragma once
// The asset check of the parking courses: a course needs exactly one start point for the bus and
// exactly one final point, or the level could not be started or never be won.
#include <string>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

/// What is wrong with a course template (empty when it is sound).
std::vector<std::string> CheckParkingCourse(const Json& course);

}  // namespace ct
