#pragma once
// Editor drawing: lines and wire spheres in world space that the editor lays over its picture of a
// scene. A component draws its own by describing an operation "OnDrawGizmos" (always) or
// "OnDrawGizmosSelected" (when it is the selected object); the game never draws them.
#include <vector>

#include "platform/core/math.h"

namespace ct {

struct GizmoLine {
    vec3 from, to;  ///< world space
    Color color;
};

class Gizmos {
public:
    static inline Color color = Color(1, 1, 1, 1);  ///< of the next lines drawn

    static void DrawLine(vec3 from, vec3 to);
    static void DrawRay(vec3 from, vec3 direction) { DrawLine(from, from + direction); }
    /// Three circles about the centre, one in each axis plane.
    static void DrawWireSphere(vec3 center, float radius);
    /// A filled look is beyond lines: drawn as a denser wire sphere.
    static void DrawSphere(vec3 center, float radius);
    static void DrawWireCube(vec3 center, vec3 size);

    /// What has been drawn since the last Clear, in order.
    static const std::vector<GizmoLine>& Lines();
    static void Clear();
};

}  // namespace ct
