#pragma once
#include <cstdint>

namespace engine {

// Frame and fixed-step clocks of the running Runtime. Inside FixedUpdate,
// deltaTime() is the fixed step and time() the fixed-step clock.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static double fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
    static std::uint64_t fixedStepCount();
    static bool inFixedTimeStep();
    // Longest frame the fixed-step accumulator takes in; longer stalls are dropped.
    static float maximumDeltaTime();
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.25f;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float timeScale = 1;
    double accumulator = 0;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
