#pragma once
// Keyframed curves: a value over time through keys with tangents (cubic Hermite between keys). A
// curve also serves as an ease. Scene data writes one as a list of keys, each
// [time, value] (flat tangents) or [time, value, inTangent, outTangent].
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< slope arriving at the key, value per unit of time
    float outTangent = 0;  ///< slope leaving the key
    bool operator==(const Keyframe&) const = default;
};

class Curve {
public:
    Curve() = default;
    Curve(std::initializer_list<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static Curve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    /// From (t0, v0) to (t1, v1), flat at both ends.
    static Curve EaseInOut(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);

    /// Adds a key, keeping the keys in time order (a key at the time of another goes after it).
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    /// The value at `time`; held at the first and last key outside them, 0 without keys.
    float Evaluate(float time) const;
    /// As an ease: `t` in 0…1 runs over the time the keys span. A curve without keys eases linearly.
    float EvaluateAsEase(float t) const;

    bool operator==(const Curve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

template <>
struct Codec<Curve> {
    static std::string Kind() { return "curve"; }
    static void Read(const Json& j, Curve& curve, ReadContext& ctx);
    static Json Write(const Curve& curve, WriteContext& ctx);
};

}  // namespace ct
