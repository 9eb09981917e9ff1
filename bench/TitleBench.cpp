// The title screen while a player swipes the character strip back and forth:
// both luchadores idling, the strip gliding and the backdrop cross-fading.
// Reports the frame's cost and its heap allocations after start-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/AllocationCounter.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/flow/SceneSelector.h"
#include "game/scenes/TitleScene.h"

namespace {

struct TitleWorld {
    TitleWorld() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (const char* dir = std::getenv("LUCHA_ASSETS")) engine::Assets::SetRoot(dir);
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        engine::Random::InitState(5);
        rt = std::make_unique<engine::Runtime>();
        engine::ui::UISystem::Install(*rt);
        engine::GameObject* sel = engine::GameObject::Create("SceneSelector");
        sel->AddComponent<SceneSelector>();
        engine::DontDestroyOnLoad(sel);
        engine::SceneManager::RegisterScene("TitleScreen", scenes::BuildTitleScene);
        engine::SceneManager::LoadScene("TitleScreen");
        rt->ApplyPendingSceneLoad();
        // Past the fade-in, and two swipes so every path has run once.
        for (int i = 0; i < 60 * 5; ++i) Frame();
    }
    ~TitleWorld() {
        rt.reset();
        engine::Input::Reset();
    }
    // A swipe across the strip every 90 frames, alternating directions.
    void Frame() {
        const int t = m_Frame++ % 90;
        const float dir = (m_Frame / 90) % 2 == 0 ? -1.0f : 1.0f;
        const float y = 960 - 700;
        if (t == 0) engine::Input::QueuePointer(true, {270 - dir * 100, y});
        else if (t > 0 && t < 5) engine::Input::QueuePointerMove({270 - dir * 100 + dir * 50 * static_cast<float>(t), y});
        else if (t == 5) engine::Input::QueuePointer(false, {270 + dir * 100, y});
        engine::Input::BeginFrame();
        rt->Frame(1.0f / 60);
        if (t == 89) {
            const int player = SceneSelector::Instance()->m_PlayerID;
            picks += player != m_LastPlayer;
            m_LastPlayer = player;
        }
    }
    std::unique_ptr<engine::Runtime> rt;
    int picks = 0;  // swipes that changed the character
    int m_Frame = 0;
    int m_LastPlayer = 0;
};

void BM_TitleSwipingFrame(benchmark::State& state) {
    TitleWorld world;
    const int picksBefore = world.picks;
    bench::AllocationScope allocs;
    for (auto _ : state) world.Frame();
    bench::ReportAllocations(state, allocs, "allocs/frame");
    state.counters["picks"] = world.picks - picksBefore;
}
BENCHMARK(BM_TitleSwipingFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
