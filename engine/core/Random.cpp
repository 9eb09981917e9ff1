/*
 * Draws every number from one static generator, so the same seed and the same order of calls
 * repeat the same results.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::uint32_t g_Seed = 5489u;
std::mt19937& Engine() {
    static std::mt19937 rng(g_Seed);
    return rng;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    g_Seed = seed;
    Engine().seed(seed);
}

std::uint32_t Random::Seed() { return g_Seed; }

float Random::Value() {
    return static_cast<float>(Engine()() - std::mt19937::min()) /
           static_cast<float>(std::mt19937::max() - std::mt19937::min());
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Engine());
}

}  // namespace engine
