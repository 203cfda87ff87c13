/*
 * Collects coloured world-space line segments in a list held by the current application. The wire
 * shapes are all broken down into DrawLine calls, which stamp each segment with the colour set at
 * that moment. The list grows until Clear is called.
 */
#include "platform/render/gizmos.h"

#include <cmath>

#include "platform/core/application.h"

namespace ct {

namespace {
struct GizmoList {
    std::vector<GizmoLine> lines;
};
std::vector<GizmoLine>& List() { return Application::Current().Get<GizmoList>().lines; }

// Expects u and v to be perpendicular unit vectors. The last step reaches the full turn, which
// closes the ring; 24 segments make steps of 15 degrees.
void Circle(vec3 center, vec3 u, vec3 v, float radius, int segments) {
    const float step = 6.2831853f / static_cast<float>(segments);
    vec3 last = center + u * radius;
    for (int i = 1; i <= segments; ++i) {
        float a = step * static_cast<float>(i);
        vec3 next = center + (u * std::cos(a) + v * std::sin(a)) * radius;
        Gizmos::DrawLine(last, next);
        last = next;
    }
}
}  // namespace

void Gizmos::DrawLine(vec3 from, vec3 to) { List().push_back({from, to, color}); }

void Gizmos::DrawWireSphere(vec3 center, float radius) {
    Circle(center, {1, 0, 0}, {0, 1, 0}, radius, 24);
    Circle(center, {0, 1, 0}, {0, 0, 1}, radius, 24);
    Circle(center, {1, 0, 0}, {0, 0, 1}, radius, 24);
}

void Gizmos::DrawSphere(vec3 center, float radius) {
    DrawWireSphere(center, radius);
    DrawWireSphere(center, radius * 0.5f);
}

void Gizmos::DrawWireCube(vec3 center, vec3 size) {
    vec3 h = size * 0.5f;
    auto corner = [&](int i) {
        return center + vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    };
    // Corners joined by an edge differ in one bit. Going only from a clear bit to a set one draws
    // each of the 12 edges once: corner 1 leads to 3 and 5.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) DrawLine(corner(i), corner(i | bit));
}

const std::vector<GizmoLine>& Gizmos::Lines() { return List(); }
void Gizmos::Clear() { List().clear(); }

}  // namespace ct
