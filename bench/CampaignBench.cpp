#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/AllocationCounter.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UI.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/SceneSelector.h"
#include "game/scenes/SceneRegistry.h"
#include "game/ui/SliderConversorEdit.h"

namespace {

// The real campaign map with five belts: the powerup animating, the play
// button pulsing and the strip gliding between two worlds all the time, so
// the background blends two pictures in every drawn frame.
class Map {
public:
    Map() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Log::SetEchoToStderr(false);
        if (const char* dir = std::getenv("LUCHA_ASSETS")) engine::Assets::SetRoot(dir);
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        m_Runtime = std::make_unique<engine::Runtime>();
        engine::ui::UISystem::Install(*m_Runtime);
        scenes::RegisterAllScenes();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetInt("Campaign_Progress0", 5);
        engine::GameObject* keep = engine::GameObject::Create("Persistent");
        keep->AddComponent<SceneSelector>();
        engine::DontDestroyOnLoad(keep);
        engine::SceneManager::LoadScene("CampaignScreen");
        m_Runtime->ApplyPendingSceneLoad();
        for (int i = 0; i < 120; ++i) Frame(false);
        m_Map = CampaignManager::Instance();
        m_Map->EnablePlayButton(4);
    }
    void Frame(bool draw) {
        if (m_Map && m_Map->m_Slider->state() == SliderConversorEdit::State::Resting) {
            // Off the step again: the next frames glide back.
            m_Map->m_Slider->m_Slider->SetHorizontalNormalizedPosition(0.85f);
            m_Map->m_Slider->m_TargetReached = false;
        }
        engine::Input::BeginFrame();
        m_Runtime->Frame(1.0f / 60);
        if (draw) engine::RenderDevice::DrawOffscreen();
    }

private:
    std::unique_ptr<engine::Runtime> m_Runtime;
    CampaignManager* m_Map = nullptr;
};

void CampaignFrame(benchmark::State& state, bool draw) {
    Map map;
    for (int i = 0; i < 300; ++i) map.Frame(draw);  // warm-up: texture copies, text, scratch buffers
    bench::AllocationScope allocs;
    for (auto _ : state) map.Frame(draw);
    bench::ReportAllocations(state, allocs, "allocs/frame");
}

// The map's frame while the strip glides: slider, markers, powerup, pulse, layout.
void BM_CampaignMapFrameNoDraw(benchmark::State& state) { CampaignFrame(state, false); }
BENCHMARK(BM_CampaignMapFrameNoDraw)->Unit(benchmark::kMicrosecond);

// The same, drawn offscreen at 540 x 960 with the two-picture background blend.
void BM_CampaignMapFrame(benchmark::State& state) { CampaignFrame(state, true); }
BENCHMARK(BM_CampaignMapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
