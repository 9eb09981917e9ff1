#pragma once
#include <cstdint>

namespace engine {

// The one random source of the game; seeded for deterministic tests and runs.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static std::uint32_t Seed();
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
};

}  // namespace engine
