// Cost of the sound calls the game makes during play, and proof that they
// allocate nothing: an effect, the tick that frees voices, a frame with a
// crossfade running, a refill of the streamed music.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioStreamer.h"
#include "engine/core/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"
#include "game/flow/SceneNames.h"

namespace {

struct AudioWorld {
    AudioWorld() {
        setenv("ALSOFT_DRIVERS", "null", 1);
        engine::PlayerPrefs::Close();
        if (const char* dir = std::getenv("LUCHA_ASSETS")) engine::Assets::SetRoot(dir);
        manager = AudioSceneData::CreateAudioObject();
        manager->Initialization();
        sources = AudioSources::Instance();
        AudioSceneData::LoadSceneClips(*sources, SceneNames::kGameplay);
    }
    engine::Runtime rt;
    AudioManager* manager = nullptr;
    AudioSources* sources = nullptr;
};

void AudioPlaySfxAndTick(benchmark::State& state) {
    AudioWorld w;
    // Warm the voice, and read the clip: a match's sounds are read as they first play.
    w.manager->PlaySFX(P_SfxID::Match3_Element_Selected, 1.f);
    w.sources->SfxOnTick();
    bench::AllocationScope allocs;
    float pitch = 1.f;
    for (auto _ : state) {
        w.manager->PlaySFX(P_SfxID::Match3_Element_Selected, pitch);
        pitch = pitch > 1.9f ? 1.f : pitch + 0.05f;
        // Play and free in turn so the pool never fills.
        for (auto* v : w.sources->m_SFX_Source) v->Stop();
        w.sources->SfxOnTick();
    }
    bench::ReportAllocations(state, allocs, "allocs");
}
BENCHMARK(AudioPlaySfxAndTick);

void AudioFrameDuringCrossfade(benchmark::State& state) {
    AudioWorld w;
    w.manager->PlayMusic(MusicID::Menu_Loop, false, false, false, 0, 1.f);
    std::uint64_t frameAllocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.sources->FadeInProgress()) {
            // Starting a fade allocates its routine once; the frames after it must not.
            const MusicID next = w.sources->GetCurrentMusicID() == MusicID::Menu_Loop ? MusicID::Game_Loop : MusicID::Menu_Loop;
            w.manager->PlayMusic(next, true, true, false, 0, 0.5f);
        }
        state.ResumeTiming();
        bench::AllocationScope allocs;
        w.rt.Frame(1.0f / 60);
        frameAllocs += allocs.Allocations();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(frameAllocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(AudioFrameDuringCrossfade);

// What a plain switch to the match music costs the main thread: stopping the
// old track and queuing the first quarter second of each of three layers.
void AudioStartStreamedTrack(benchmark::State& state) {
    AudioWorld w;
    MusicID next = MusicID::Game_Loop;
    for (auto _ : state) {
        w.manager->PlayMusic(next, false, false, false, 0, 1.f);
        next = next == MusicID::Game_Loop ? MusicID::Menu_Loop : MusicID::Game_Loop;
    }
}
BENCHMARK(AudioStartStreamedTrack)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One pass of the streaming thread with the match music's three layers
// playing: each pass decodes a quarter second per layer into the buffers it
// reuses. The output is a loopback mix rendered between passes, so every
// pass has the same work to do.
void AudioStreamRefill(benchmark::State& state) {
    engine::AudioDevice::Close();
    engine::PlayerPrefs::Close();
    if (const char* dir = std::getenv("LUCHA_ASSETS")) engine::Assets::SetRoot(dir);
    if (!engine::AudioDevice::OpenLoopback(44100)) {
        state.SkipWithError("no loopback output");
        return;
    }
    {
        engine::Runtime rt;
        AudioManager* manager = AudioSceneData::CreateAudioObject();
        manager->Initialization();
        manager->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.f);
        manager->PlayNextMusicLayer();
        manager->PlayNextMusicLayer();
        std::vector<float> mix(2 * 11025);
        for (int i = 0; i < 4; ++i) {
            engine::AudioDevice::Render(mix);
            engine::AudioStreamer::Pump();
        }
        std::uint64_t passAllocs = 0;
        for (auto _ : state) {
            state.PauseTiming();
            engine::AudioDevice::Render(mix);
            state.ResumeTiming();
            bench::AllocationScope allocs;
            engine::AudioStreamer::Pump();
            passAllocs += allocs.Allocations();
        }
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(passAllocs), benchmark::Counter::kAvgIterations);
        state.counters["layers"] = 3;
    }
    engine::AudioDevice::Close();
}
BENCHMARK(AudioStreamRefill)->Unit(benchmark::kMicrosecond);

}  // namespace
