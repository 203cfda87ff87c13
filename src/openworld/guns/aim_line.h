#pragma once
// Where the hero's rounds go. The player aims with the crosshair, which sits where the follow
// camera sees the hero's aim point; a round flies from the muzzle to the first solid thing on the
// camera's line through that point. Aiming at the aim point itself from the muzzle would not do:
// the muzzle and the camera sit on different sides of the hero, so the two lines cross at the aim
// point and part beyond it, and at 20 m the round passes beside a person in the crosshair.
#include "platform/core/math.h"

namespace ct {

class Transform;
class Camera;

/// The camera that shows the crosshair for this aim point: the main camera, when the follow camera
/// looks by `aimPoint`; none for anyone else's aim point.
Camera* CrosshairCamera(const Transform& aimPoint);

/// The world point a round aimed through `aimPoint` goes to: the first hit on the line from the
/// camera's eye through the aim point, in front of `shooter` and not on him, within `range` metres
/// beyond the aim point; else the point `range` metres beyond it on that line. Without a camera,
/// the aim point itself.
vec3 ShotTargetPoint(const Transform& aimPoint, const Transform* shooter, const Camera* camera, float range);

/// A direction drawn evenly from the cone of half-angle `degrees` about the unit vector `dir` (a
/// gun's spread), from the run's generator; `dir` itself when the cone is closed.
vec3 Scatter(vec3 dir, float degrees);

}  // namespace ct
