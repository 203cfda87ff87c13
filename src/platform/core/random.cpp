/*
 * Holds the generator's 256-bit xoshiro step and the static helpers that shape its output into
 * ranges and points. The helpers draw from the current Application's generator, so they throw when
 * no game runs, and each draw shifts the results of later ones.
 */
#include "platform/core/random.h"

#include <cmath>

#include "platform/core/application.h"

namespace ct {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
RandomGenerator& Gen() { return Application::Current().random; }
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    // SplitMix spreads one seed over the state. Its successive outputs differ, so even seed 0
    // can't leave the state all zero, where Next would stay stuck.
    for (auto& s : s_) s = SplitMix(seed);
}

uint64_t RandomGenerator::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

double RandomGenerator::NextDouble() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

float Random::Range(float min, float max) {
    // Dividing by 2^53 - 1 makes both ends reachable, unlike NextDouble, which stays below 1.
    double u = static_cast<double>(Gen().Next() >> 11) / static_cast<double>((1ull << 53) - 1);  // [0, 1]
    return static_cast<float>(min + (max - min) * u);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, since the span between two ints can overflow int. From -3 to 4 the span is 7,
    // giving -3…3.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(Gen().Next() % span));
}

float Random::Value() { return Range(0.f, 1.f); }

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        // Points in the square's corners are drawn again, which keeps the spread over the circle
        // even.
        glm::vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y <= 1) return p;
    }
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 1e-4f) return p / len;
    }
}

void Random::Seed(uint64_t seed) { Gen().Seed(seed); }

}  // namespace ct
