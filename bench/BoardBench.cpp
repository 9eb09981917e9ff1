// The board in steady play: a bot draws chains of three through the real
// pointer, the board resolves, refills and settles, and the bot hands input
// back as the fight would. Reports frame and fixed-step cost and the heap
// allocations per frame after start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/AllocationCounter.h"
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

using engine::Vector2;
using engine::Vector3;

// Draws one chain at a time: press, one move per few frames, release.
class ChainBot {
public:
    // Called once per frame, before the input is processed. Step 0 waits for a quiet board and
    // presses on the first cell, steps 1 and 2 move to the next two cells, and step 3 releases.
    // With a wait of 3, a press in frame 0 is followed by moves in frames 3 and 6 and the release
    // in frame 9.
    void Frame() {
        ElementGrid* grid = ElementGrid::Instance();
        TouchManager* touch = TouchManager::Instance();
        if (m_CheckResolved) {
            // The frame after the release: the chain is being destroyed.
            m_CheckResolved = false;
            int dying = 0;
            // Adds 1 for an element only when both flags are set. Fewer than three means the chain
            // did not take, and `resolved` stays as it was.
            for (const MatchThreeElement* e : grid->m_Match3Pool) dying += e->m_HasBeenDestroyed && e->m_Initialized;
            if (dying >= 3) ++resolved;
        }
        if (m_Step == 0) {
            if (!grid->IsSettled() || !Resting(*grid)) return;
            // Stand-in for the fight handing control back after an exchange.
            touch->m_IsActive = true;
            // With no chain to draw, the step stays 0 and the search runs again next frame.
            if (!FindChain(*grid)) return;
            engine::Input::QueuePointer(true, Screen(m_Chain[0]));
            m_Step = 1;
            m_Wait = 3;
            return;
        }
        if (--m_Wait > 0) return;
        m_Wait = 3;
        if (m_Step < 3) {
            engine::Input::QueuePointerMove(Screen(m_Chain[m_Step]));
            ++m_Step;
        } else {
            engine::Input::QueuePointer(false, Screen(m_Chain[2]));
            m_Step = 0;
            ++chains;
            m_CheckResolved = true;
        }
    }
    // Chains released, whether or not they took; `resolved` counts those seen being destroyed one
    // frame later.
    int chains = 0;
    int resolved = 0;

private:
    // A body that is awake but slower than 0.01 counts as resting, so the bot need not wait for
    // the physics to put every body to sleep.
    static bool Resting(const ElementGrid& grid) {
        for (const MatchThreeElement* e : grid.m_Match3Pool)
            if (e->ValidElement() && !e->m_Rigidbody2D->IsSleeping() && e->m_Rigidbody2D->velocity().magnitude() > 0.01f)
                return false;
        return true;
    }
    bool m_CheckResolved = false;
    // Scans the whole pool and gives null when no valid element is on the cell. FindChain relies
    // on this for cells beyond the board's edge, which it does not check itself.
    const MatchThreeElement* At(const ElementGrid& grid, Vector2 cell) const {
        for (const MatchThreeElement* e : grid.m_Match3Pool)
            if (e->ValidElement() && e->GetMapPosition() == cell) return e;
        return nullptr;
    }
    // Takes the first three neighbouring elements with the same visual and no powerup. From a at
    // (2, 3), direction (1, 0) tries b at (3, 3), then (0, 1) tries c at (3, 4). m_Chain is
    // written only on success.
    bool FindChain(const ElementGrid& grid) {
        static constexpr int kDirs[8][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, 1}, {-1, -1}};
        for (const MatchThreeElement* a : grid.m_Match3Pool) {
            if (!a->ValidElement() || a->m_IsPowerup) continue;
            for (const auto& d1 : kDirs) {
                const Vector2 bc{a->GetMapPosX() + static_cast<float>(d1[0]), a->GetMapPosY() + static_cast<float>(d1[1])};
                const MatchThreeElement* b = At(grid, bc);
                if (!b || b->m_IsPowerup || b->m_VisualID != a->m_VisualID) continue;
                for (const auto& d2 : kDirs) {
                    const Vector2 cc{bc.x + static_cast<float>(d2[0]), bc.y + static_cast<float>(d2[1])};
                    // The second step may lead straight back, as (1, 0) then (-1, 0) does; one
                    // element must not count twice.
                    if (cc == a->GetMapPosition()) continue;
                    const MatchThreeElement* c = At(grid, cc);
                    if (!c || c->m_IsPowerup || c->m_VisualID != a->m_VisualID) continue;
                    m_Chain[0] = a->GetMapPosition();
                    m_Chain[1] = bc;
                    m_Chain[2] = cc;
                    return true;
                }
            }
        }
        return false;
    }
    // Looks the element up at the time of the call, so the pointer goes to where it is now. If the
    // cell has emptied since the chain was found, the world origin is used instead.
    Vector2 Screen(Vector2 cell) const {
        const MatchThreeElement* e = At(*ElementGrid::Instance(), cell);
        const Vector3 w = e ? e->GetTransPosition() : Vector3{};
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    Vector2 m_Chain[3];
    // 0 is idle, 1 and 2 are the index of the next cell to move to, and 3 means release.
    int m_Step = 0;
    int m_Wait = 0;
};

// The video driver, asset root, screen size and random seed are set before the runtime and board
// are built, since building may already use them. Warm-up ends after eight resolved chains or 3600
// frames, so a board without a chain cannot hang it.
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
    // The bot queues its pointer event before BeginFrame, so the same frame can take it up.
    void Frame() {
        bot.Frame();
        engine::Input::BeginFrame();
        rt->Frame(1.0f / 60);
    }
    std::unique_ptr<engine::Runtime> rt;
    ChainBot bot;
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
