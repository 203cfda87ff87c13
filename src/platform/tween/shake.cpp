/*
 * Builds and samples the offset paths behind shakes and punches. Swings turns duration and rate
 * into a step count, and both builders fill the points between two zero ends. SamplePath later
 * blends neighbouring points while the tween plays.
 */
#include "platform/tween/shake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"

namespace ct {

namespace {
int Swings(float duration, int vibrato) {
    // Half a second at 10 a second gives 5 steps; the minimum of 2 leaves one offset between the
    // zero ends.
    return std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.f, duration))));
}

/// `v` turned by up to `degrees` about a random axis across it.
vec3 Deviate(vec3 v, float degrees) {
    if (degrees <= 0) return v;
    vec3 axis = glm::cross(v, Random::OnUnitSphere());
    // A random vector along `v` leaves no axis to normalise, so a fixed one not parallel to `v`
    // steps in.
    if (glm::length(axis) < 1e-4f) axis = glm::cross(v, std::abs(v.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0));
    const float angle = Random::Range(-degrees, degrees);
    return glm::angleAxis(glm::radians(angle), glm::normalize(axis)) * v;
}
}  // namespace

std::vector<vec3> ShakePath(float duration, vec3 strength, int vibrato, float randomness, bool fadeOut) {
    const int n = Swings(duration, vibrato);
    std::vector<vec3> path(n + 1, vec3(0));
    vec3 dir = Random::OnUnitSphere();
    for (int i = 1; i < n; ++i) {
        const float size = fadeOut ? float(n - i) / float(n - 1) : 1.f;
        dir = Deviate(-dir, std::min(randomness, 180.f));
        path[i] = dir * strength * size;
    }
    return path;
}

std::vector<vec3> PunchPath(vec3 punch, float duration, int vibrato, float elasticity) {
    const int n = Swings(duration, vibrato);
    elasticity = std::clamp(elasticity, 0.f, 1.f);
    std::vector<vec3> path(n + 1, vec3(0));
    for (int i = 1; i < n; ++i) {
        const float size = float(n - i) / float(n - 1);
        // With 5 steps and elasticity 1 the factors run 1, -0.75, 0.5, -0.25.
        path[i] = punch * size * (i % 2 == 1 ? 1.f : -elasticity);
    }
    return path;
}

vec3 SamplePath(const std::vector<vec3>& path, float f) {
    if (path.size() < 2) return vec3(0);
    const float x = std::clamp(f, 0.f, 1.f) * float(path.size() - 1);
    // At f = 1 this stays on the last segment, keeping path[i + 1] in range.
    const size_t i = std::min(static_cast<size_t>(x), path.size() - 2);
    return glm::mix(path[i], path[i + 1], x - float(i));
}

}  // namespace ct
