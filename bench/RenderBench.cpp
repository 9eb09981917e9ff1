#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;

// A match-like frame: a camera, 60 sprites (a 7 x 8 board plus a few
// fighters and props) and 5 particle effects that keep playing.
class Scene {
public:
    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Log::SetEchoToStderr(false);
        if (const char* dir = std::getenv("LUCHA_ASSETS")) Assets::SetRoot(dir);
        Screen::SetSize(540, 960);
        m_Runtime = std::make_unique<Runtime>();
        auto* cam = GameObject::Create("Main Camera");
        cam->transform()->SetPosition({0, 4, -10});
        cam->AddComponent<Camera>()->orthographicSize = 6.4f;

        std::vector<std::uint8_t> px(128 * 128 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<std::uint8_t>(i * 7);
            px[i + 1] = static_cast<std::uint8_t>(i * 3);
            px[i + 2] = 200;
            px[i + 3] = 255;
        }
        m_Atlas = SpriteAtlas::Create("bench", Texture::FromRGBA(128, 128, px.data()), 200);
        for (int i = 0; i < 4; ++i) {
            Sprite s;
            s.name = "tile" + std::to_string(i);
            s.rect = {(i % 2) * 64, (i / 2) * 64, 64, 64};
            s.pixelsPerUnit = 110;
            m_Atlas->Add(s);
        }
        for (int i = 0; i < 60; ++i) {
            auto* go = GameObject::Create("sprite" + std::to_string(i));
            go->transform()->SetPosition({-1.65f + 0.55f * (i % 7), 1.0f + 0.55f * (i / 7), -1});
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->SetSprite(m_Atlas->Find("tile" + std::to_string(i % 4)));
            sr->SetSortingLayerName("Board");
            sr->SetSortingOrder(i % 3);
        }
        ParticlePresets::EnsureLoaded();
        const char* effects[] = {"PowerupIdleHorizontal", "PowerupIdleRadial", "ItemSparkleRainbow", "GoldCoinFountain",
                                 "StarBurst2D"};
        for (int i = 0; i < 5; ++i) {
            ParticleSystem* ps = ParticlePresets::Instantiate(effects[i]);
            if (!ps) ps = GameObject::Create(effects[i])->AddComponent<ParticleSystem>();
            ps->transform()->SetPosition({-1.5f + 0.75f * i, 3 + 0.5f * i, 0});
            m_Effects.push_back(ps);
        }
    }

    void Frame(bool readBack) {
        for (ParticleSystem* ps : m_Effects)
            if (!ps->IsAlive()) ps->Play();
        m_Runtime->Frame(1.0f / 60);
        if (readBack) RenderDevice::RenderOffscreen(m_Pixels, m_W, m_H);
        else RenderDevice::DrawOffscreen();
    }

    int liveParticles() {
        int n = 0;
        for (ParticleSystem* ps : m_Effects) ps->ForEachInHierarchy([&](ParticleSystem& p) { n += p.particleCount(); });
        return n;
    }

private:
    std::unique_ptr<Runtime> m_Runtime;
    SpriteAtlasPtr m_Atlas;
    std::vector<ParticleSystem*> m_Effects;
    std::vector<std::uint8_t> m_Pixels;
    int m_W = 0, m_H = 0;
};

void RenderFrame(benchmark::State& state, bool readBack) {
    Scene scene;
    for (int i = 0; i < 120; ++i) scene.Frame(readBack);  // warm-up: pools, scratch buffers, textures
    bench::AllocationScope allocs;
    for (auto _ : state) scene.Frame(readBack);
    bench::ReportAllocations(state, allocs, "allocs/frame");
    state.counters["particles"] = scene.liveParticles();
}

// Update and draw of one frame into the offscreen software target.
void BM_RenderFrame60Sprites5Effects(benchmark::State& state) { RenderFrame(state, false); }
BENCHMARK(BM_RenderFrame60Sprites5Effects)->Unit(benchmark::kMillisecond);

// The same plus reading the pixels back, as a screenshot does.
void BM_RenderFrameWithReadback(benchmark::State& state) { RenderFrame(state, true); }
BENCHMARK(BM_RenderFrameWithReadback)->Unit(benchmark::kMillisecond);

}  // namespace
