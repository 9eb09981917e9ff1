#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {
const TimeState& Current() {
    static const TimeState kIdle;
    Runtime* rt = Runtime::Current();
    return rt ? rt->time() : kIdle;
}
}  // namespace

float Time::deltaTime() {
    const TimeState& t = Current();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Current().fixedDeltaTime; }
double Time::time() {
    const TimeState& t = Current();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return Current().unscaledTime; }
double Time::fixedTime() { return Current().fixedTime; }
float Time::timeScale() { return Current().timeScale; }
void Time::SetTimeScale(float scale) {
    if (Runtime* rt = Runtime::Current()) rt->time().timeScale = scale < 0 ? 0 : scale;
}
std::uint64_t Time::frameCount() { return Current().frameCount; }
std::uint64_t Time::fixedStepCount() { return Current().fixedStepCount; }
bool Time::inFixedTimeStep() { return Current().inFixedStep; }
float Time::maximumDeltaTime() { return Current().maximumDeltaTime; }

}  // namespace engine
