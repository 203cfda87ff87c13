#pragma once
// Vectors, rotations and colours in the game's space: x right, y up, z forward, metres, degrees.
// Euler angles apply z, then x, then y, and read back in 0…360.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ct {

using glm::ivec2;
using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(vec4 v) { return {v.x, v.y, v.z, v.w}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

/// Rotation from Euler angles in degrees: z first, then x, then y.
quat EulerToQuat(vec3 degrees);
/// Euler angles in degrees, each in 0…360, that give the rotation.
vec3 QuatToEuler(quat q);
/// The rotation that looks along `forward` with `up` as near to up as it can be.
quat LookRotation(vec3 forward, vec3 up = {0, 1, 0});
/// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(vec3 from, vec3 to, vec3 axis);
float Angle(vec3 from, vec3 to);
/// Degrees from `forward` to `direction` about the vertical, both seen from above; positive is to the
/// right. 0 when either is (next to) vertical.
float Bearing(vec3 forward, vec3 direction);
/// The shortest difference from angle `a` to angle `b` in degrees, in -180…180.
float DeltaAngle(float a, float b);
float Repeat(float t, float length);
float PingPong(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
vec3 MoveTowards(vec3 current, vec3 target, float maxDistance);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
vec3 SmoothDamp(vec3 current, vec3 target, vec3& velocity, float smoothTime, float maxSpeed, float dt);
float LerpAngle(float a, float b, float t);

}  // namespace ct
