#pragma once
// The one seeded generator of a run. The same seed gives the same sequence on every machine.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace ct {

/// xoshiro256** with a splitmix64 seeding.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    double NextDouble();  ///< [0, 1)

private:
    uint64_t s_[4];
};

struct Random {
    /// A float in [min, max], both ends included.
    static float Range(float min, float max);
    /// An integer in [min, max); min when max <= min.
    static int Range(int min, int maxExclusive);
    /// A float in [0, 1].
    static float Value();
    static glm::vec2 InsideUnitCircle();
    static glm::vec3 InsideUnitSphere();
    static glm::vec3 OnUnitSphere();
    static void Seed(uint64_t seed);
};

}  // namespace ct
