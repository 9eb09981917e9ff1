#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "tests/engine/EngineFixture.h"

namespace engine_test {
namespace {

using engine::Routine;
using engine::Time;
using Frame = std::uint64_t;
constexpr Frame kNever = ~Frame{0};

Routine MarkAfterSeconds(float seconds, Frame* at) {
    co_await engine::WaitForSeconds{seconds};
    *at = Time::frameCount();
}

Routine MarkAfterRealtime(float seconds, Frame* at) {
    co_await engine::WaitForSecondsRealtime{seconds};
    *at = Time::frameCount();
}

Routine MarkAfterNextFrame(Frame* at) {
    co_await engine::NextFrame{};
    *at = Time::frameCount();
    Calls().push_back("routine");
}

Routine CountFixedSteps(int* resumes, const Probe* probe, int* fixedUpdatesSeen) {
    for (;;) {
        co_await engine::WaitForFixedUpdate{};
        ++*resumes;
        *fixedUpdatesSeen = probe->fixedUpdates;
    }
}

Routine EveryHalfSecond(int* ticks) {
    for (;;) {
        co_await engine::WaitForSeconds{0.5f};
        ++*ticks;
    }
}

class RoutineTest : public EngineTest {
protected:
    Probe* owner = Make("Owner");
};

// A routine waiting for s seconds resumes on the first frame whose time
// reaches s, whatever the frame length.
struct WaitCase {
    float frame;
    float seconds;
    Frame expectedFrame;
};

class WaitForSecondsTest : public RoutineTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitForSecondsTest, ResumesOnTheFirstFrameThatReachesTheTime) {
    const WaitCase& c = GetParam();
    Frame at = kNever;
    owner->StartRoutine(MarkAfterSeconds(c.seconds, &at));
    for (Frame f = 1; f <= c.expectedFrame + 2 && at == kNever; ++f) rt.Frame(c.frame);
    EXPECT_EQ(at, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Frames, WaitForSecondsTest,
                         testing::Values(WaitCase{1.0f / 60, 0.5f, 30}, WaitCase{1.0f / 30, 0.5f, 15},
                                         WaitCase{0.02f, 0.5f, 25}, WaitCase{0.1f, 0.3f, 3},
                                         WaitCase{0.05f, 1.0f, 20}, WaitCase{0.25f, 0.5f, 2},
                                         WaitCase{0.016f, 1.2f, 75}, WaitCase{0.1f, 0.25f, 3},
                                         WaitCase{1.0f / 60, 0.0f, 1}));

TEST_F(RoutineTest, WaitForSecondsFollowsTheTimeScale) {
    struct Case {
        float scale;
        Frame expected;
    };
    for (Case c : {Case{0.5f, 60}, Case{2.0f, 15}, Case{1.0f, 30}}) {
        SCOPED_TRACE(c.scale);
        Time::SetTimeScale(c.scale);
        Frame start = Time::frameCount();
        Frame at = kNever;
        owner->StartRoutine(MarkAfterSeconds(0.5f, &at));
        for (int i = 0; i < 100 && at == kNever; ++i) rt.Frame(kFrame);
        EXPECT_EQ(at - start, c.expected);
    }
}

TEST_F(RoutineTest, PausedTimeHoldsScaledWaitsButNotRealtimeOnes) {
    Time::SetTimeScale(0);
    Frame scaled = kNever, real = kNever;
    owner->StartRoutine(MarkAfterSeconds(0.1f, &scaled));
    owner->StartRoutine(MarkAfterRealtime(0.5f, &real));
    Frames(60);
    EXPECT_EQ(scaled, kNever);
    EXPECT_EQ(real, 30u);
    EXPECT_EQ(owner->fixedUpdates, 0);  // no fixed steps while paused either
    Time::SetTimeScale(1);
    Frames(6);
    EXPECT_EQ(scaled, 66u);
}

TEST_F(RoutineTest, NextFrameResumesAfterTheNextFramesUpdates) {
    owner->logFrames = true;
    rt.Frame(kFrame);
    Frame at = kNever;
    owner->StartRoutine(MarkAfterNextFrame(&at));
    TakeCalls();
    rt.Frame(kFrame);
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(TakeCalls(), (Strings{"Owner.FixedUpdate", "Owner.Update", "routine", "Owner.LateUpdate"}));
}

TEST_F(RoutineTest, RoutineStartedInUpdateWaitsForTheNextFrame) {
    Frame at = kNever;
    owner->onUpdate = [&](Probe& p) {
        if (p.updates == 2) p.StartRoutine(MarkAfterNextFrame(&at));
    };
    Frames(2);
    EXPECT_EQ(at, kNever);
    rt.Frame(kFrame);
    EXPECT_EQ(at, 3u);
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesOncePerStepAfterFixedUpdate) {
    int resumes = 0, fixedSeen = -1;
    owner->StartRoutine(CountFixedSteps(&resumes, owner, &fixedSeen));
    struct Step {
        float frame;
        int steps;  // fixed steps that frame takes
    };
    int total = 0;
    for (Step s : {Step{0.01f, 0}, Step{0.012f, 1}, Step{0.05f, 2}, Step{0.02f, 1}, Step{0.005f, 0}}) {
        rt.Frame(s.frame);
        total += s.steps;
        EXPECT_EQ(resumes, total) << s.frame;
        EXPECT_EQ(owner->fixedUpdates, total);
    }
    EXPECT_EQ(fixedSeen, total);  // each resume came after that step's FixedUpdate
}

TEST_F(RoutineTest, WaitForFixedUpdateFromFixedUpdateResumesAtTheEndOfThatStep) {
    int resumes = 0, fixedSeen = -1;
    owner->onFixed = [&](Probe& p) {
        if (p.fixedUpdates == 2) p.StartRoutine(CountFixedSteps(&resumes, &p, &fixedSeen));
    };
    rt.Frame(0.02f);
    EXPECT_EQ(resumes, 0);
    rt.Frame(0.045f);  // steps 2 and 3
    EXPECT_EQ(resumes, 2);
    EXPECT_EQ(fixedSeen, 3);
}

TEST_F(RoutineTest, CatchUpStepsAreCappedAndStallsDropped) {
    // A 1 s stall feeds the accumulator at most maximumDeltaTime.
    rt.Frame(1.0f);
    EXPECT_EQ(owner->fixedUpdates, 12);  // 0.25 / 0.02
    EXPECT_FLOAT_EQ(static_cast<float>(Time::time()), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(Time::unscaledTime()), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
    // The remainder carries over.
    rt.Frame(0.015f);
    EXPECT_EQ(owner->fixedUpdates, 13);
}

TEST_F(RoutineTest, FixedUpdateSeesTheFixedClock) {
    float dtSeen = 0;
    double timeSeen = -1;
    bool inFixed = false;
    owner->onFixed = [&](Probe&) {
        dtSeen = Time::deltaTime();
        timeSeen = Time::time();
        inFixed = Time::inFixedTimeStep();
    };
    rt.Frame(0.05f);
    EXPECT_FLOAT_EQ(dtSeen, 0.02f);
    EXPECT_NEAR(timeSeen, 0.04, 1e-6);
    EXPECT_TRUE(inFixed);
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_EQ(Time::fixedStepCount(), 2u);
    EXPECT_EQ(Time::frameCount(), 1u);
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameThePredicateHolds) {
    bool open = false;
    Frame at = kNever;
    auto gate = [](bool* flag, Frame* mark) -> Routine {
        co_await engine::WaitUntil{[flag] { return *flag; }};
        *mark = Time::frameCount();
    };
    owner->StartRoutine(gate(&open, &at));
    Frames(5);
    EXPECT_EQ(at, kNever);
    owner->onUpdate = [&](Probe& p) {
        if (p.updates == 7) open = true;
    };
    Frames(3);
    EXPECT_EQ(at, 7u);  // checked after Update, the same frame
}

TEST_F(RoutineTest, WaitUntilAlreadyTrueStillWaitsOneFrame) {
    Frame at = kNever;
    auto gate = [](Frame* mark) -> Routine {
        co_await engine::WaitUntil{[] { return true; }};
        *mark = Time::frameCount();
    };
    owner->StartRoutine(gate(&at));
    EXPECT_EQ(at, kNever);
    rt.Frame(kFrame);
    EXPECT_EQ(at, 1u);
}

Routine Child(Strings* log, float seconds) {
    log->push_back("child start");
    if (seconds > 0) co_await engine::WaitForSeconds{seconds};
    log->push_back("child end " + std::to_string(Time::frameCount()));
}

Routine Middle(Strings* log) {
    log->push_back("middle start");
    co_await Child(log, 0.1f);
    co_await Child(log, 0);  // finishes without waiting: no frame lost
    log->push_back("middle end " + std::to_string(Time::frameCount()));
}

Routine Parent(Strings* log) {
    co_await Middle(log);
    log->push_back("parent end " + std::to_string(Time::frameCount()));
    co_await engine::NextFrame{};
    log->push_back("parent next " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, NestedRoutinesResumeTheirCallerWhenTheyEnd) {
    Strings log;
    owner->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (Strings{"middle start", "child start"}));
    Frames(8);
    EXPECT_EQ(log, (Strings{"middle start", "child start", "child end 6", "child start", "child end 6", "middle end 6",
                            "parent end 6", "parent next 7"}));
}

// What ends a routine: each case stops it while it waits; the routine must
// never write its flag afterwards, even once its wait has long passed.
struct StopCase {
    const char* name;
    std::function<void(Probe*, engine::RoutineHandle)> stop;
};

class RoutineStopTest : public RoutineTest, public testing::WithParamInterface<StopCase> {};

Routine Nested(Frame* at) {
    co_await MarkAfterSeconds(0.1f, at);
    *at = Time::frameCount();
}

TEST_P(RoutineStopTest, StoppedRoutineNeverResumes) {
    Frame direct = kNever, nested = kNever;
    engine::RoutineHandle h = owner->StartRoutine(MarkAfterSeconds(0.1f, &direct));
    owner->StartRoutine(Nested(&nested));
    ASSERT_TRUE(owner->IsRoutineRunning(h));
    rt.Frame(kFrame);
    GetParam().stop(owner, h);
    Frames(30);
    EXPECT_EQ(direct, kNever);
    EXPECT_EQ(nested, kNever);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineStopTest,
    testing::Values(StopCase{"ComponentDisabled", [](Probe* p, auto) { p->SetEnabled(false); }},
                    StopCase{"ObjectDeactivated", [](Probe* p, auto) { p->gameObject()->SetActive(false); }},
                    StopCase{"ParentDeactivated",
                             [](Probe* p, auto) {
                                 GameObject* parent = GameObject::Create("Parent");
                                 p->transform()->SetParent(parent->transform());
                                 parent->SetActive(false);
                             }},
                    StopCase{"ComponentDestroyed", [](Probe* p, auto) { engine::Destroy(p); }},
                    StopCase{"ObjectDestroyed", [](Probe* p, auto) { engine::Destroy(p->gameObject()); }},
                    StopCase{"StopAll", [](Probe* p, auto) { p->StopAllRoutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, ReactivationDoesNotRestartStoppedRoutines) {
    Frame at = kNever;
    owner->StartRoutine(MarkAfterSeconds(0.1f, &at));
    owner->gameObject()->SetActive(false);
    owner->gameObject()->SetActive(true);
    Frames(30);
    EXPECT_EQ(at, kNever);
    EXPECT_EQ(rt.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOneAndTheRoutinesItWaitsOn) {
    Frame a = kNever, b = kNever;
    engine::RoutineHandle ha = owner->StartRoutine(Nested(&a));
    engine::RoutineHandle hb = owner->StartRoutine(MarkAfterSeconds(0.1f, &b));
    owner->StopRoutine(ha);
    EXPECT_FALSE(owner->IsRoutineRunning(ha));
    EXPECT_TRUE(owner->IsRoutineRunning(hb));
    Frames(10);
    EXPECT_EQ(a, kNever);
    EXPECT_EQ(b, 6u);
    EXPECT_FALSE(owner->IsRoutineRunning(hb));  // finished
}

TEST_F(RoutineTest, InactiveComponentCannotStartRoutines) {
    Frame at = kNever;
    owner->SetEnabled(false);
    EXPECT_EQ(owner->StartRoutine(MarkAfterSeconds(0, &at)), 0u);
    Frames(3);
    EXPECT_EQ(at, kNever);
}

Routine DisablesItsOwner(Probe* self, Strings* log) {
    co_await engine::NextFrame{};
    self->SetEnabled(false);
    log->push_back("same segment runs on");
    co_await engine::NextFrame{};
    log->push_back("never");
}

TEST_F(RoutineTest, RoutineThatDisablesItsOwnerRunsToItsNextWaitOnly) {
    Strings log;
    owner->StartRoutine(DisablesItsOwner(owner, &log));
    Frames(5);
    EXPECT_EQ(log, (Strings{"same segment runs on"}));
}

Routine DestroysItsObject(Probe* self, int* after) {
    co_await engine::NextFrame{};
    engine::Destroy(self->gameObject());
    co_await engine::NextFrame{};
    ++*after;
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObject) {
    int after = 0;
    owner->StartRoutine(DestroysItsObject(owner, &after));
    Frames(5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(rt.objects().size(), 0u);
}

TEST_F(RoutineTest, ManyRoutinesTickTogether) {
    int ticks = 0;
    std::vector<Probe*> owners;
    for (int i = 0; i < 50; ++i) {
        owners.push_back(Make("O" + std::to_string(i)));
        owners.back()->StartRoutine(EveryHalfSecond(&ticks));
    }
    Frames(60);  // one second: two ticks each
    EXPECT_EQ(ticks, 100);
    for (int i = 0; i < 50; i += 2) engine::Destroy(owners[static_cast<size_t>(i)]->gameObject());
    Frames(60);
    EXPECT_EQ(ticks, 150);
    EXPECT_EQ(rt.routines().RunningCount(), 25u);
}

Routine Throws(int* before) {
    ++*before;
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithALoggedError) {
    engine::LogCapture cap;
    int before = 0;
    engine::RoutineHandle h = owner->StartRoutine(Throws(&before));
    Frames(3);
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Routine ended by an exception: boom"));
    EXPECT_FALSE(owner->IsRoutineRunning(h));
    EXPECT_EQ(owner->updates, 3);  // the frame loop went on
}

}  // namespace
}  // namespace engine_test
