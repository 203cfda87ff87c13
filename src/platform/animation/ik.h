#pragma once
// Inverse kinematics on bone transforms: a two-bone limb (upper arm, forearm, hand; thigh, shin,
// foot) reaching for a goal with its middle joint bent toward a hint, and a look-at for head and
// chest. All points are in world space, metres.
#include <optional>

#include "platform/core/math.h"

namespace ct {

class Transform;

/// The shortest rotation that turns direction `from` into direction `to`.
quat FromToRotation(vec3 from, vec3 to);

struct TwoBoneSolution {
    vec3 mid;  ///< where the middle joint goes
    vec3 end;  ///< where the end joint goes: the goal, or as near as the limb reaches
};
/// Joint positions for a limb of joints `root`, `mid`, `end` reaching for `goal`. The limb bends in the
/// plane through root, goal and `pole` (the hint, or the present middle joint), to the pole's side.
/// The bones keep their lengths: a goal out of reach is met at full stretch along the line to it.
TwoBoneSolution SolveTwoBone(vec3 root, vec3 mid, vec3 end, vec3 goal, vec3 pole);

/// Turns `upper` and `lower` so that `end` reaches the goal by `weight` (0…1), bending toward the
/// hint by `hintWeight`.
void ApplyTwoBoneIK(Transform& upper, Transform& lower, Transform& end, vec3 goal, float weight,
                    std::optional<vec3> hint, float hintWeight);

/// Turns `bone` so that its forward (+z) points toward `target` by `weight`, by no more than
/// `maxDegrees` from where it points now.
void ApplyLookAt(Transform& bone, vec3 target, float weight, float maxDegrees);

}  // namespace ct
