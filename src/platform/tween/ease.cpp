#include "platform/tween/ease.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace ct {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using EaseFn = float (*)(float t, float a, float b);

// Each family is written once as its "in" shape; "out" is the same shape mirrored in time and way,
// and "in-out" runs the "in" shape over the first half and the "out" shape over the second.
float InLinear(float t, float, float) { return t; }
float InSine(float t, float, float) { return 1 - std::cos(t * kPi / 2); }
float InQuad(float t, float, float) { return t * t; }
float InCubic(float t, float, float) { return t * t * t; }
float InQuart(float t, float, float) { return t * t * t * t; }
float InQuint(float t, float, float) { return t * t * t * t * t; }
float InExpo(float t, float, float) { return t <= 0 ? 0 : std::exp2(10 * (t - 1)); }
float InCirc(float t, float, float) { return 1 - std::sqrt(std::max(0.f, 1 - t * t)); }
float InBack(float t, float overshoot, float) { return t * t * ((overshoot + 1) * t - overshoot); }

float InElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (period <= 0) period = 0.3f;
    float shift;
    if (amplitude < 1) {
        amplitude = 1;
        shift = period / 4;
    } else {
        shift = period / (2 * kPi) * std::asin(1 / amplitude);
    }
    return -(amplitude * std::exp2(10 * (t - 1)) * std::sin((t - 1 - shift) * 2 * kPi / period));
}

float OutBounceShape(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}
float InBounce(float t, float, float) { return 1 - OutBounceShape(1 - t); }

// Flashes: the value swings between the start and the end `count` times (an odd number, so it ends
// on the end). The "in" shape lets the swings reach further towards the end as time goes on.
float FlashWave(float t, float count) {
    float n = std::max(1.f, 2 * std::round((count - 1) / 2) + 1);
    return (1 - std::cos(kPi * n * t)) / 2;
}
float PlainFlash(float t, float count, float) { return FlashWave(t, count); }
float InFlash(float t, float count, float power) { return FlashWave(t, count) * std::pow(t, power); }

template <EaseFn In>
float Out(float t, float a, float b) {
    return 1 - In(1 - t, a, b);
}
template <EaseFn In>
float InOut(float t, float a, float b) {
    return t < 0.5f ? In(2 * t, a, b) / 2 : 1 - In(2 - 2 * t, a, b) / 2;
}

struct EaseEntry {
    EaseFn fn;
    EaseShape shape;
};

constexpr EaseShape kBack{1.70158f, 0};
constexpr EaseShape kElastic{1, 0.3f};
constexpr EaseShape kFlash{5, 1};

// In the order of the enum.
constexpr EaseEntry kEases[] = {
    {InLinear, {}},
    {InSine, {}},
    {Out<InSine>, {}},
    {InOut<InSine>, {}},
    {InQuad, {}},
    {Out<InQuad>, {}},
    {InOut<InQuad>, {}},
    {InCubic, {}},
    {Out<InCubic>, {}},
    {InOut<InCubic>, {}},
    {InQuart, {}},
    {Out<InQuart>, {}},
    {InOut<InQuart>, {}},
    {InQuint, {}},
    {Out<InQuint>, {}},
    {InOut<InQuint>, {}},
    {InExpo, {}},
    {Out<InExpo>, {}},
    {InOut<InExpo>, {}},
    {InCirc, {}},
    {Out<InCirc>, {}},
    {InOut<InCirc>, {}},
    {InBack, kBack},
    {Out<InBack>, kBack},
    {InOut<InBack>, kBack},
    {InElastic, kElastic},
    {Out<InElastic>, kElastic},
    {InOut<InElastic>, kElastic},
    {InBounce, {}},
    {Out<InBounce>, {}},
    {InOut<InBounce>, {}},
    {PlainFlash, kFlash},
    {InFlash, kFlash},
    {Out<InFlash>, kFlash},
    {InOut<InFlash>, kFlash},
};
static_assert(std::size(kEases) == std::size(EnumText<Ease>::names));

const EaseEntry& Entry(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return kEases[i < std::size(kEases) ? i : static_cast<size_t>(kDefaultEase)];
}

}  // namespace

EaseShape DefaultShape(Ease ease) { return Entry(ease).shape; }

float ApplyEase(Ease ease, float t) { return ApplyEase(ease, t, Entry(ease).shape); }

float ApplyEase(Ease ease, float t, EaseShape shape) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return Entry(ease).fn(t, shape.a, shape.b);
}

}  // namespace ct
