#pragma once
// Tweens of a transform. Each targets the transform, so it ends quietly when the object goes and
// KillTarget(transform) stops it. Positions are in metres, angles in degrees.
#include <cstdint>

#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace ct {

/// How a rotation tween turns to its Euler end angles.
enum class RotateMode : uint8_t {
    Shortest,   ///< the shortest way to the rotation they give
    Unclamped,  ///< through the difference of the angles as written, so 720 turns twice
    LocalAdd,   ///< by the angles, about the transform's own axes, added to where it is
};

/// The one axis a look-at tween may turn about; None turns freely.
enum class AxisConstraint : uint8_t { None, X, Y, Z };

template <>
struct EnumText<RotateMode> {
    static constexpr const char* names[] = {"Shortest", "Unclamped", "LocalAdd"};
};
template <>
struct EnumText<AxisConstraint> {
    static constexpr const char* names[] = {"None", "X", "Y", "Z"};
};

/// World position; with `snapping`, whole metres only.
Tween TweenMove(Transform& transform, vec3 end, float duration, bool snapping = false);
Tween TweenLocalMove(Transform& transform, vec3 end, float duration, bool snapping = false);
/// Local scale.
Tween TweenScale(Transform& transform, vec3 end, float duration);
Tween TweenScale(Transform& transform, float end, float duration);
/// World rotation to Euler angles.
Tween TweenRotate(Transform& transform, vec3 end, float duration, RotateMode mode = RotateMode::Shortest);
Tween TweenLocalRotate(Transform& transform, vec3 end, float duration,
                       RotateMode mode = RotateMode::Shortest);
/// Turns to face `point` (world space) with `up` as near to up as it can be; with an axis
/// constraint it turns about that world axis only. Speed-based: degrees per second.
Tween TweenLookAt(Transform& transform, vec3 point, float duration,
                  AxisConstraint axis = AxisConstraint::None, vec3 up = {0, 1, 0});

// Punches and shakes of the local values; they end where they started (see shake.h).
Tween TweenPunchPosition(Transform& transform, vec3 punch, float duration, int vibrato = 10,
                         float elasticity = 1, bool snapping = false);
/// `punch` in Euler degrees.
Tween TweenPunchRotation(Transform& transform, vec3 punch, float duration, int vibrato = 10,
                         float elasticity = 1);
Tween TweenPunchScale(Transform& transform, vec3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);
Tween TweenShakePosition(Transform& transform, float duration, vec3 strength, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true);
/// `strength` in degrees.
Tween TweenShakeRotation(Transform& transform, float duration, vec3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tween TweenShakeScale(Transform& transform, float duration, vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

}  // namespace ct
