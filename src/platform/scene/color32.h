#pragma once
// A colour of four bytes, as pictures store it and as designers write it (0…255 a channel).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/math.h"
#include "platform/scene/type.h"

namespace ct {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    static Color32 From(Color c) {
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
        return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    }
    static void Describe(Type<Color32>& type) {
        type.Field("r", &Color32::r).Field("g", &Color32::g).Field("b", &Color32::b).Field("a", &Color32::a);
    }
};

}  // namespace ct
