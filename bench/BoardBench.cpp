// The board in steady play: a bot draws chains of three through the real
// pointer, the board resolves, refills and settles, and the bot hands input
// back as the fight would. Reports frame and fixed-step cost and the heap
// allocations per frame after start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/AllocationCounter.h"
#include "bench/ChainBot.h"
#include "engine/core/Assets.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/scenes/GameplayScene.h"

namespace {

using bench::ChainBot;

struct BoardWorld {
    BoardWorld() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (const char* dir = std::getenv("LUCHA_ASSETS")) engine::Assets::SetRoot(dir);
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        engine::Random::InitState(11);
        rt = std::make_unique<engine::Runtime>();
        scenes::GameplaySceneData data;
        scenes::BuildGameplayBoard(data);
        // Start-up, and a few chains so every pool, effect copy and list has
        // reached its working size.
        for (int i = 0; i < 60 * 60 && bot.resolved < 8; ++i) Frame();
    }
    ~BoardWorld() {
        rt.reset();
        engine::Input::Reset();
    }
    void Frame() {
        bot.Frame();
        engine::Input::BeginFrame();
        rt->Frame(1.0f / 60);
    }
    std::unique_ptr<engine::Runtime> rt;
    ChainBot bot{true};
};

void BM_BoardSteadyPlayFrame(benchmark::State& state) {
    BoardWorld world;
    const int chainsBefore = world.bot.resolved;
    const auto stepsBefore = engine::Time::fixedStepCount();
    bench::AllocationScope allocs;
    for (auto _ : state) world.Frame();
    const double frames = static_cast<double>(state.iterations());
    // The right side of the assignment is evaluated first, so the memory for the counter's own
    // entry is not counted.
    state.counters["allocs/frame"] = static_cast<double>(allocs.Allocations()) / frames;
    state.counters["chains"] = world.bot.resolved - chainsBefore;
    // At 1/60 s per frame and 0.02 s per step, about 0.83 is expected.
    state.counters["fixedSteps/frame"] = static_cast<double>(engine::Time::fixedStepCount() - stepsBefore) / frames;
}
// A fixed count spares the library's trial runs, each of which would build and warm up a new
// BoardWorld.
BENCHMARK(BM_BoardSteadyPlayFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// One fixed step of the board alone: refill bookkeeping and element animation.
void BM_BoardFixedStep(benchmark::State& state) {
    BoardWorld world;
    bench::AllocationScope allocs;
    for (auto _ : state) {
        // The same order as BoardWorld::Frame with a longer frame time. One step per frame makes
        // iterations equal steps, so dividing by iterations gives allocations per step.
        world.bot.Frame();
        engine::Input::BeginFrame();
        world.rt->Frame(0.02f);  // exactly one fixed step per frame
    }
    state.counters["allocs/step"] = static_cast<double>(allocs.Allocations()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoardFixedStep)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
