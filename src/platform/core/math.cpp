/*
 * Rotations, angles and easing helpers that work in degrees and turn to radians only around the
 * trigonometric calls. The angle functions build on each other: Bearing uses SignedAngle, which
 * uses Angle, and LerpAngle uses DeltaAngle, which uses Repeat. Degenerate input such as a zero
 * vector or an empty range gets a fixed answer instead of a division by zero. The functions keep
 * no state; SmoothDamp leaves its velocity with the caller, who passes the same variable in again
 * each time.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ct {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return a + (b - a) * t;
}

quat EulerToQuat(vec3 d) {
    quat qx = glm::angleAxis(d.x * kDegToRad, vec3(1, 0, 0));
    quat qy = glm::angleAxis(d.y * kDegToRad, vec3(0, 1, 0));
    quat qz = glm::angleAxis(d.z * kDegToRad, vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
// fmod keeps the sign, so -90 stays -90 and then becomes 270. A tiny negative angle such as
// -0.00001 would round to 360 after the addition; the last test makes it 0.
float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 360.f - 1e-4f) a = 0;
    return a;
}
}  // namespace

vec3 QuatToEuler(quat q) {
    q = glm::normalize(q);
    // Rotation matrix of q = Ry * Rx * Rz; its element m[2][1] (row 1, column 2) is -sin(x).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold z into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Within about 0.26 degrees of vertical, y and z turn about the same line and only their
        // combination can be read. Angles (90, 50, 20) come back as (90, 30, 0), which is the same
        // rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

quat LookRotation(vec3 forward, vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return quat(1, 0, 0, 0);
    vec3 f = forward / len;
    vec3 r = glm::cross(up, f);
    // With up along forward the cross product vanishes, so another up is taken: y, or x when
    // forward itself is close to y.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? vec3(0, 1, 0) : vec3(1, 0, 0), f);
    r = glm::normalize(r);
    vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where x, y and z go
    return glm::normalize(glm::quat_cast(m));
}

float Angle(vec3 from, vec3 to) {
    float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (d < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(from, to) / d, -1.f, 1.f)) * kRadToDeg;
}

float SignedAngle(vec3 from, vec3 to, vec3 axis) {
    // A turn from z to x about +y (a turn to the right) is positive.
    float a = Angle(from, to);
    // Only the side of the axis matters, not its length. A cross product of zero counts as
    // positive, so a half turn reads as +180.
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

float Bearing(vec3 forward, vec3 direction) {
    forward.y = direction.y = 0;
    if (glm::length(direction) < 1e-3f || glm::length(forward) < 1e-3f) return 0;
    return SignedAngle(glm::normalize(forward), glm::normalize(direction), vec3(0, 1, 0));
}

// From 350 to 10 gives 20, and from 10 to 350 gives 340, then -20. Exactly opposite angles give
// +180.
float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

float Repeat(float t, float length) {
    if (length <= 0) return 0;
    // floor makes negative values wrap upwards: -30 with length 360 gives 330. The clamp catches
    // rounding at the ends, so the result can equal length.
    return std::clamp(t - std::floor(t / length) * length, 0.f, length);
}

float PingPong(float t, float length) {
    if (length <= 0) return 0;
    t = Repeat(t, length * 2);
    // With length 3, t = 4 lies one past the turning point and gives 2.
    return length - std::abs(t - length);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

vec3 MoveTowards(vec3 current, vec3 target, float maxDistance) {
    vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len < 1e-9f) return target;
    return current + d / len * maxDistance;
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// The ends may be in falling order: from 10 to 0, the value 2.5 gives 0.75.
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) for a critically damped spring. A smoothTime of 0.5 and dt of 0.1 give
    // x = 0.4 and e = 0.670.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Passing the real target ends the motion there, with velocity 0, so the value doesn't swing
    // back.
    if ((original - current > 0) == (out > original)) {
        out = original;
        velocity = (out - original) / dt;
    }
    return out;
}

vec3 SmoothDamp(vec3 current, vec3 target, vec3& velocity, float smoothTime, float maxSpeed, float dt) {
    vec3 out;
    for (int i = 0; i < 3; ++i)
        out[i] =
            SmoothDamp(current[i], target[i], velocity[i], smoothTime, std::numeric_limits<float>::max(), dt);
    // Limit the overall speed, not each axis.
    vec3 step = out - current;
    float maxStep = maxSpeed * dt;
    if (dt > 0 && glm::length(step) > maxStep) out = current + glm::normalize(step) * maxStep;
    return out;
}

// The result isn't wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

}  // namespace ct
