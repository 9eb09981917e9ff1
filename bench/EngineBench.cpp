/*
 * Measures what a frame of the engine costs in small scenes built in code: routines starting and
 * resuming, nothing at all, a few hundred moving components, and a physics board. Each benchmark
 * creates its Runtime before any object, runs some frames untimed so that start-up work is over,
 * and opens its AllocationScope just before the timed loop. The result is reported straight after
 * the loop, before other work can add allocations.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// Suspends once and ends when it is resumed, so one routine covers a start, one wait and a finish.
engine::Routine WaitOneFrame() { co_await engine::NextFrame{}; }

// Never returns, so the same coroutine frame is used for the whole run. `ticks` must stay valid
// for as long as the routine can still be resumed.
engine::Routine Forever(int* ticks) {
    for (;;) {
        co_await engine::NextFrame{};
        ++*ticks;
    }
}

// With 0.5 seconds and frames of 1/60 s it wakes about every 30 frames; in between it costs only
// what the engine spends on a waiting routine.
engine::Routine Ticker(float seconds, int* ticks) {
    for (;;) {
        co_await engine::WaitForSeconds{seconds};
        ++*ticks;
    }
}

engine::Routine FixedTicker(int* ticks) {
    for (;;) {
        co_await engine::WaitForFixedUpdate{};
        ++*ticks;
    }
}

// Exists to own routines. It declines updates, so the routine benchmarks do not measure a
// component's update as well.
class Host : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
};

// Roughly what a scene component does each frame: read time, move a bit.
class Mover : public engine::Component {
public:
    float speed = 0.1f;
    float acc = 0;
    void FixedUpdate() override { acc += engine::Time::deltaTime(); }
    void Update() override {
        engine::Vector3 p = transform()->localPosition();
        p.x += speed * engine::Time::deltaTime();
        // Back to the start, so the position stays bounded however many iterations run. At speed
        // 0.06 an element moves 0.001 per frame and wraps after about 1000 frames.
        if (p.x > 1) p.x = 0;
        transform()->SetLocalPosition(p);
    }
    // Reads the world position, which depends on the parent too, and keeps the compiler from
    // dropping the unused result.
    void LateUpdate() override { benchmark::DoNotOptimize(transform()->position()); }
};

// Start N one-frame routines and run the frame that finishes them. Every
// start allocates the coroutine's frame: that is the cost being measured.
void BM_RoutineStartAndFinish(benchmark::State& state) {
    engine::Runtime rt;
    Host* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    const int n = static_cast<int>(state.range(0));
    // Takes the new object's first frame out of the measurement.
    rt.Frame(kFrame);
    bench::AllocationScope allocs;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) host->StartRoutine(WaitOneFrame());
        rt.Frame(kFrame);
    }
    bench::ReportAllocations(state, allocs, "allocs/frame");
    // Counts routines, not frames, so the reported rate can be compared between 100 and 1000.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineStartAndFinish)->Arg(100)->Arg(1000);

// N routines that live on and resume every frame: steady state.
void BM_RoutineResume(benchmark::State& state) {
    engine::Runtime rt;
    Host* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    const int n = static_cast<int>(state.range(0));
    int ticks = 0;
    for (int i = 0; i < n; ++i) host->StartRoutine(Forever(&ticks));
    // The routines are all started by now; these frames let them reach their repeating wait before
    // allocations are counted.
    for (int i = 0; i < 10; ++i) rt.Frame(kFrame);
    bench::AllocationScope allocs;
    for (auto _ : state) rt.Frame(kFrame);
    benchmark::DoNotOptimize(ticks);
    bench::ReportAllocations(state, allocs, "allocs/frame");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Arg(100)->Arg(1000);

// The baseline: a frame with no objects, to set against the benchmarks that have some.
void BM_EmptySceneFrame(benchmark::State& state) {
    engine::Runtime rt;
    for (int i = 0; i < 10; ++i) rt.Frame(kFrame);
    bench::AllocationScope allocs;
    for (auto _ : state) rt.Frame(kFrame);
    bench::ReportAllocations(state, allocs, "allocs/frame");
}
BENCHMARK(BM_EmptySceneFrame);

// A few hundred components under a shallow hierarchy, with the routines a
// match keeps running (half-second polls, fixed-step waits).
void BM_SceneFrame(benchmark::State& state) {
    engine::Runtime rt;
    const int n = static_cast<int>(state.range(0));
    engine::GameObject* root = engine::GameObject::Create("Board");
    int ticks = 0;
    // With n = 300, speeds run from 0 to 0.06, 30 elements get a half-second routine and 12 a
    // fixed-step one. Multiples of 50 get both.
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Element" + std::to_string(i), root);
        Mover* m = go->AddComponent<Mover>();
        m->speed = 0.01f * static_cast<float>(i % 7);
        if (i % 10 == 0) m->StartRoutine(Ticker(0.5f, &ticks));
        if (i % 25 == 0) m->StartRoutine(FixedTicker(&ticks));
    }
    // One second of frames, long enough for the half-second routines to have fired before counting
    // starts.
    for (int i = 0; i < 60; ++i) rt.Frame(kFrame);
    bench::AllocationScope allocs;
    for (auto _ : state) rt.Frame(kFrame);
    benchmark::DoNotOptimize(ticks);
    bench::ReportAllocations(state, allocs, "allocs/frame");
}
BENCHMARK(BM_SceneFrame)->Arg(300);

// A settled 7 x 7 board of physical elements with one element re-dropped
// per fixed step, as the refill does, and a point query per frame.
void BM_PhysicsBoardFrame(benchmark::State& state) {
    engine::Runtime rt;
    engine::GameObject* ground = engine::GameObject::Create("Floor");
    ground->AddComponent<engine::BoxCollider2D>()->SetSize({8, 1});
    std::vector<engine::Rigidbody2D*> elements;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 7; ++r) {
            engine::GameObject* go = engine::GameObject::Create("Element");
            // Columns run from x = -1.65 to 1.65 and leave 0.05 between boxes 0.5 wide. Rows start
            // 0.9 apart, from 1.5 up to 6.9, so the elements have to fall into place.
            go->transform()->SetPosition({-1.65f + 0.55f * static_cast<float>(c), 1.5f + 0.9f * static_cast<float>(r), 0});
            elements.push_back(go->AddComponent<engine::Rigidbody2D>());
            go->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
        }
    // Five seconds of frames for the elements to drop and settle.
    for (int i = 0; i < 300; ++i) rt.Frame(kFrame);
    const bool refill = state.range(0) != 0;
    std::size_t next = 0;
    bench::AllocationScope allocs;
    for (auto _ : state) {
        if (refill) {
            // Goes round all 49 elements. They were added column by column, so seven drops in a
            // row come from one column.
            engine::Rigidbody2D* e = elements[next++ % elements.size()];
            engine::Vector3 p = e->transform()->position();
            // Keeps the element's own x, so it falls back into the column it left.
            e->transform()->SetPosition({p.x, 6.5f, 0});
        }
        // x = 0 is the middle column, c = 3: -1.65 + 3 * 0.55.
        benchmark::DoNotOptimize(engine::Physics2D::OverlapPoint({0, 0.765f}));
        rt.Frame(kFrame);
    }
    bench::ReportAllocations(state, allocs, "allocs/frame");
}
// 0 leaves the board at rest and 1 drops elements again; the difference is the cost of a moving
// board.
BENCHMARK(BM_PhysicsBoardFrame)->ArgName("refill")->Arg(0)->Arg(1);

}  // namespace
