// The whole match in steady play, as a run builds it (board, fight, HUD,
// effects): a bot draws chains whenever the fight gives the player the
// board. Reports the main thread's time of one frame (headless, so nothing is
// drawn) and its heap allocations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/AllocationCounter.h"
#include "bench/ChainBot.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "game/flow/SceneSelector.h"
#include "game/scenes/GameplayBuild.h"

namespace {

struct Match {
    Match() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (const char* dir = std::getenv("LUCHA_ASSETS")) engine::Assets::SetRoot(dir);
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        engine::Random::InitState(11);
        engine::PlayerPrefs::DeleteAll();
        rt = std::make_unique<engine::Runtime>();
        engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>()->m_CampaignID = 0;
        scenes::BuildGameplayScene(engine::Scene{"Gameplay", 1});
        // The intro, then a few exchanges so every pool and list has reached
        // its working size.
        for (int i = 0; i < 60 * 60 && bot.resolved < 6; ++i) Frame();
    }
    ~Match() {
        rt.reset();
        engine::PlayerPrefs::DeleteAll();
        engine::Input::Reset();
    }
    void Frame() {
        // The first round's lesson: closed as a player closes it.
        if (HudManager* hud = HudManager::Instance(); hud && hud->m_TutoCanvas && hud->m_TutoCanvas->enabled())
            hud->CloseTuto(hud->m_TutoPhase == 0);
        bot.Frame();
        engine::Input::BeginFrame();
        rt->Frame(1.0f / 60);
    }
    std::unique_ptr<engine::Runtime> rt;
    bench::ChainBot bot{false};
};

void BM_MatchSteadyFrame(benchmark::State& state) {
    Match match;
    const int chainsBefore = match.bot.resolved;
    bench::AllocationScope allocs;
    for (auto _ : state) match.Frame();
    // The fight's exchanges allocate (texts, routines); the board, HUD and
    // effects' share of a frame is held to none by their own benchmarks.
    state.counters["allocs/frame, fight included"] =
        static_cast<double>(allocs.Allocations()) / static_cast<double>(state.iterations());
    state.counters["chains"] = match.bot.resolved - chainsBefore;
}
BENCHMARK(BM_MatchSteadyFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
