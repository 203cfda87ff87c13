#pragma once
// A colour gradient: colour keys at times 0…1, blended linearly between them. Scene data writes
// {"colorKeys": [{"time": 0, "color": [r, g, b, a]}, …]}.
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/type.h"

namespace ct {

struct GradientKey {
    float time = 0;  ///< 0…1
    Color color = Color::White();
    static void Describe(Type<GradientKey>& type) {
        type.Field("time", &GradientKey::time).Field("color", &GradientKey::color);
    }
};

struct Gradient {
    std::vector<GradientKey> colorKeys;  ///< in time order

    /// The colour at `time`; held at the first and last key outside them, white without keys.
    Color Evaluate(float time) const;

    static void Describe(Type<Gradient>& type) { type.Field("colorKeys", &Gradient::colorKeys); }
};

}  // namespace ct
