/*
 * Bends two-bone chains toward a goal and turns single bones toward a target. The Apply functions
 * read positions from transforms, work out new directions and turn the bones by the shortest
 * rotation between old and new direction. Because they start from the present pose, they must run
 * after the pose is set.
 */
#include "platform/animation/ik.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/transform.h"

namespace ct {

namespace {
// `v` must be a unit vector. The helper axis switches to Y when `v` is close to X, since the cross
// product of near-parallel vectors is too short to normalise.
vec3 AnyPerpendicular(vec3 v) {
    vec3 a = std::abs(v.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, a));
}

/// The unit direction from the line through `origin` along `axis` (unit) toward `p`; none on the line.
std::optional<vec3> Across(vec3 p, vec3 origin, vec3 axis) {
    vec3 d = p - origin;
    d -= axis * glm::dot(d, axis);
    float len = glm::length(d);
    if (len < 1e-6f) return std::nullopt;
    return d / len;
}
}  // namespace

quat FromToRotation(vec3 from, vec3 to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-9f || lt < 1e-9f) return quat(1, 0, 0, 0);
    from /= lf;
    to /= lt;
    float d = glm::dot(from, to);
    if (d > 1 - 1e-7f) return quat(1, 0, 0, 0);
    if (d < -1 + 1e-7f) return glm::angleAxis(3.14159265f, AnyPerpendicular(from));
    vec3 axis = glm::cross(from, to);
    // With unit inputs, (1 + cos, cross) points along the half-angle quaternion, so normalising is
    // enough. At 90 degrees, (1, axis) becomes w = 0.707, the cosine of 45. At 180 degrees both
    // parts vanish, hence the separate case above.
    quat q(1 + d, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

TwoBoneSolution SolveTwoBone(vec3 root, vec3 mid, vec3 end, vec3 goal, vec3 pole) {
    float l1 = glm::distance(root, mid), l2 = glm::distance(mid, end);
    vec3 toGoal = goal - root;
    float dist = glm::length(toGoal);
    vec3 dir = dist > 1e-6f
                   ? toGoal / dist
                   : (glm::distance(end, root) > 1e-6f ? glm::normalize(end - root) : vec3(0, -1, 0));
    // Within reach, but never quite straight or folded, so the bend keeps its side.
    float reach = std::clamp(dist, std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
    if (l1 + l2 < 1e-4f) return {mid, end};
    // The bend side comes from the pole, then the present middle joint, then any perpendicular.
    vec3 bend = Across(pole, root, dir).value_or(Across(mid, root, dir).value_or(AnyPerpendicular(dir)));
    // Law of cosines for the angle at the root. Lengths 1 and 1 with reach 1 give 0.5, so the
    // middle joint sits 0.5 along and 0.866 to the side.
    float cosA = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.f, 1.f);
    float sinA = std::sqrt(std::max(0.f, 1 - cosA * cosA));
    vec3 newMid = root + dir * (l1 * cosA) + bend * (l1 * sinA);
    vec3 newEnd = newMid + glm::normalize(root + dir * reach - newMid) * l2;
    return {newMid, newEnd};
}

void ApplyTwoBoneIK(Transform& upper, Transform& lower, Transform& end, vec3 goal, float weight,
                    std::optional<vec3> hint, float hintWeight) {
    weight = Clamp01(weight);
    if (weight <= 0) return;
    vec3 a = upper.position(), b = lower.position(), c = end.position();
    vec3 target = glm::mix(c, goal, weight);
    vec3 pole = b;
    if (hint && hintWeight > 0) {
        // The bend side moves from the present elbow toward the hint.
        vec3 dir = glm::distance(target, a) > 1e-6f ? glm::normalize(target - a) : vec3(0, -1, 0);
        auto now = Across(b, a, dir), wanted = Across(*hint, a, dir);
        if (wanted) {
            vec3 side = now ? glm::mix(*now, *wanted, Clamp01(hintWeight)) : *wanted;
            if (glm::length(side) > 1e-6f) pole = a + glm::normalize(side);
        }
    }
    TwoBoneSolution s = SolveTwoBone(a, b, c, target, pole);
    upper.SetRotation(FromToRotation(b - a, s.mid - a) * upper.rotation());
    // Read again because turning the upper bone has moved the joints below it.
    vec3 b2 = lower.position(), c2 = end.position();
    lower.SetRotation(FromToRotation(c2 - b2, s.end - b2) * lower.rotation());
}

void ApplyLookAt(Transform& bone, vec3 target, float weight, float maxDegrees) {
    weight = Clamp01(weight);
    if (weight <= 0) return;
    vec3 forward = bone.forward();
    vec3 wanted = target - bone.position();
    if (glm::length(wanted) < 1e-6f) return;
    quat turn = FromToRotation(forward, wanted);
    float angle = glm::degrees(glm::angle(turn));
    // The limit applies before the weight: an 80 degree turn with a limit of 60 and weight 0.5
    // gives 30.
    float allowed = std::min(angle, std::max(0.f, maxDegrees)) * weight;
    if (angle < 1e-4f) return;
    quat limited = glm::angleAxis(glm::radians(allowed), glm::axis(turn));
    bone.SetRotation(limited * bone.rotation());
}

}  // namespace ct
