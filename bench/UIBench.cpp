#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"

namespace {

using namespace engine;
using namespace engine::ui;

// A match-HUD-like canvas: 40 images (panels sliced, icons, bars filled
// horizontally and radially), 15 texts (some outlined), 10 buttons, a
// masked strip and a faded group, with the pointer moving over it.
class Hud {
public:
    Hud() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Log::SetEchoToStderr(false);
        if (const char* dir = std::getenv("LUCHA_ASSETS")) Assets::SetRoot(dir);
        Screen::SetSize(540, 960);
        Input::Reset();
        m_Runtime = std::make_unique<Runtime>();
        UISystem::Install(*m_Runtime);

        std::vector<std::uint8_t> px(64 * 64 * 4, 255);
        m_Atlas = SpriteAtlas::Create("uibench", Texture::FromRGBA(64, 64, px.data()), 200);
        Sprite panel;
        panel.name = "panel";
        panel.rect = {0, 0, 64, 64};
        panel.pixelsPerUnit = 200;
        panel.border = {16, 16, 16, 16};
        const Sprite* sliced = m_Atlas->Add(panel);
        Sprite icon = panel;
        icon.name = "icon";
        icon.border = {};
        const Sprite* plain = m_Atlas->Add(icon);

        GameObject* canvas = CreateCanvas("HUD");
        auto* strip = CreateUIObject("Strip", canvas->transform());
        Rt(strip)->SetSizeDelta({300, 60});
        Rt(strip)->SetAnchoredPosition({0, -200});
        strip->AddComponent<Image>()->color = {0, 0, 0, 0.4f};
        strip->AddComponent<Mask>();
        auto* faded = CreateUIObject("Faded", canvas->transform());
        Rt(faded)->Stretch();
        faded->AddComponent<CanvasGroup>()->alpha = 0.8f;

        for (int i = 0; i < 40; ++i) {
            Transform* parent = i < 8 ? strip->transform() : faded->transform();
            auto* go = CreateUIObject("Image" + std::to_string(i), parent);
            Rt(go)->SetSizeDelta({60, 40});
            Rt(go)->SetAnchoredPosition({-130.0f + 40 * (i % 8), 220.0f - 50 * (i / 8)});
            auto* img = go->AddComponent<Image>();
            img->color = {0.3f + 0.015f * i, 0.5f, 0.9f - 0.01f * i, 1};
            switch (i % 4) {
                case 0: img->sprite = sliced; img->type = Image::Type::Sliced; break;
                case 1: img->sprite = plain; break;
                case 2: img->type = Image::Type::Filled; img->fillMethod = Image::FillMethod::Horizontal; img->fillAmount = 0.6f; break;
                case 3: img->sprite = plain; img->type = Image::Type::Filled; img->fillAmount = 0.7f; break;
            }
        }
        for (int i = 0; i < 15; ++i) {
            auto* go = CreateUIObject("Text" + std::to_string(i), faded->transform());
            Rt(go)->SetSizeDelta({140, 30});
            Rt(go)->SetAnchoredPosition({-80.0f + 160 * (i % 2), 40.0f - 30 * (i / 2)});
            auto* t = go->AddComponent<Text>();
            t->text = "Round " + std::to_string(i + 1) + " / 10";
            t->fontSize = 18;
            t->alignment = TextAnchor::MiddleCenter;
            if (i % 3 == 0) go->AddComponent<Outline>();
            if (i == 0) m_Counter = t;
        }
        for (int i = 0; i < 10; ++i) {
            auto* go = CreateUIObject("Button" + std::to_string(i), canvas->transform());
            Rt(go)->SetSizeDelta({50, 50});
            Rt(go)->SetAnchoredPosition({-125.0f + 55 * (i % 5), -120.0f - 55 * (i / 5)});
            auto* img = go->AddComponent<Image>();
            img->sprite = sliced;
            img->type = Image::Type::Sliced;
            go->AddComponent<Button>()->onClick.Add([this] { ++m_Clicks; });
        }
    }

    void Frame(int i, bool countEveryFrame, bool draw = true) {
        // The pointer sweeps over the buttons (hover tests every frame).
        Input::QueuePointerMove({100.0f + static_cast<float>(i % 300), 250});
        if (countEveryFrame) m_Counter->text = m_Numbers[static_cast<size_t>(i) % m_Numbers.size()];
        Input::BeginFrame();
        m_Runtime->Frame(1.0f / 60);
        if (draw) RenderDevice::DrawOffscreen();
    }

    void PrepareNumbers() {
        for (int i = 0; i < 100; ++i) m_Numbers.push_back(std::to_string(1000 + i * 37));
    }

private:
    static RectTransform* Rt(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
    std::unique_ptr<Runtime> m_Runtime;
    SpriteAtlasPtr m_Atlas;
    Text* m_Counter = nullptr;
    std::vector<std::string> m_Numbers;
    int m_Clicks = 0;
};

void HudFrame(benchmark::State& state, bool changingText, bool draw = true) {
    Hud hud;
    hud.PrepareNumbers();
    for (int i = 0; i < 300; ++i) hud.Frame(i, changingText);  // warm-up: scratch buffers, textures, fonts
    const auto builds = Text::TextureBuilds();
    bench::AllocationScope allocs;
    int i = 0;
    for (auto _ : state) hud.Frame(i++, changingText, draw);
    bench::ReportAllocations(state, allocs, "allocs/frame");
    state.counters["textBuilds/frame"] =
        benchmark::Counter(static_cast<double>(Text::TextureBuilds() - builds), benchmark::Counter::kAvgIterations);
}

// Input routing, layout and drawing of a steady HUD: nothing changes, nothing allocates.
void BM_UIHudFrame(benchmark::State& state) { HudFrame(state, false); }
BENCHMARK(BM_UIHudFrame)->Unit(benchmark::kMicrosecond);

// Input routing, layout and control updates alone, without the software
// rasteriser that dominates the drawn frames above.
void BM_UIHudFrameNoDraw(benchmark::State& state) { HudFrame(state, false, false); }
BENCHMARK(BM_UIHudFrameNoDraw)->Unit(benchmark::kMicrosecond);

// The same with a score text changing every frame (one glyph rebuild per frame).
void BM_UIHudFrameCounterChanging(benchmark::State& state) { HudFrame(state, true); }
BENCHMARK(BM_UIHudFrameCounterChanging)->Unit(benchmark::kMicrosecond);

// One wrapped label rebuilt from scratch (layout and glyphs): a Latin line,
// and one of Arabic, Latin, digits and emoji whose runs come from three
// fonts and two directions.
void BM_UITextRebuild(benchmark::State& state) {
    Hud hud;  // the runtime, screen and UI system
    GameObject* canvas = CreateCanvas("TextBench");
    GameObject* go = CreateUIObject("Label", canvas->transform());
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({200, 80});
    auto* text = go->AddComponent<Text>();
    text->fontSize = 18;
    const bool mixed = state.range(0) != 0;
    const std::string lines[2] = {
        mixed ? "Ana 2 \u0645\u0631\u062d\u0628\u0627 \U0001F600 Mary Jane" : "Ana Maria 2 and Mary Jane win",
        mixed ? "Ana 3 \u0645\u0631\u062d\u0628\u0627 \U0001F600 Mary Jane" : "Ana Maria 3 and Mary Jane win"};
    text->text = lines[0];
    text->Rebuild();
    int i = 0;
    for (auto _ : state) {
        text->text = lines[++i & 1];
        text->Rebuild();
    }
    benchmark::DoNotOptimize(text->preferredWidth());
}
BENCHMARK(BM_UITextRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
