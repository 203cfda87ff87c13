#pragma once
// The line-of-sight test that tree tasks use: a line cast of the world's physics, or of a hook that
// a test installs in its place.
#include <functional>

#include "platform/core/math.h"

namespace ct {

class GameObject;
class Transform;

/// The first object a line from `from` to `to` (world space, metres) hits, over all layers, with the
/// 2D physics when `use2D`; none when it hits nothing.
using LineCastHook = std::function<GameObject*(vec3 from, vec3 to, bool use2D)>;

/// Installs a line cast of this run in place of the physics (tests).
void SetLineCastHook(LineCastHook hook);

/// Whether the line from the point `localOffset` (in `from`'s own frame) to `target`'s position is
/// clear: true only when the first object it hits is the target or one of its children.
bool LineOfSight(const Transform& from, vec3 localOffset, const Transform& target, bool use2D = false);

}  // namespace ct
