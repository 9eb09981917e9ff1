// What really reaches the output. OpenAL reads its configuration once per
// process, so each case runs in a fresh child process (a death test in the
// thread-safe style re-runs the binary) and reports back through its exit
// code and a file.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Assets.h"
#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"
#include "game/flow/SceneNames.h"

namespace fs = std::filesystem;

namespace {

// The same file for the test and its child: the child re-runs the test body,
// so the name comes from the parent's pid passed down the environment.
fs::path TempPath(const std::string& name) {
    if (!std::getenv("LUCHA_AUDIO_TEST_TAG")) setenv("LUCHA_AUDIO_TEST_TAG", std::to_string(::getpid()).c_str(), 1);
    return fs::temp_directory_path() / ("lucha-audio-" + std::string(std::getenv("LUCHA_AUDIO_TEST_TAG")) + "-" + name);
}

void RealFrames(engine::Runtime& rt, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        rt.Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Child: plays the chain blip at pitch 1, at pitch 1.5, then muted, half a
// second apart, through the facade and the game's scene data.
void RenderThroughWaveWriter(const fs::path& conf, const fs::path& wav) {
    unsetenv("ALSOFT_DRIVERS");
    {
        std::ofstream out(conf);
        out << "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\n[wave]\nfile=" << wav.string() << "\n";
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    engine::Log::SetEchoToStderr(false);
    engine::Assets::SetRoot(LUCHA_ASSET_DIR);
    {
        engine::Runtime rt;
        AudioManager* m = AudioSceneData::CreateAudioObject();
        AudioSceneData::LoadSceneClips(*AudioSources::Instance(), SceneNames::kGameplay);  // the chain blip is the match's
        m->Initialization();
        if (!engine::AudioDevice::IsAvailable()) std::exit(3);
        RealFrames(rt, 0.3);
        m->PlaySFX(P_SfxID::Match3_Element_Selected, 1.0f);
        RealFrames(rt, 0.6);
        m->PlaySFX(P_SfxID::Match3_Element_Selected, 1.5f);
        RealFrames(rt, 0.6);
        m->SetMuteSFX(true);
        m->PlaySFX(P_SfxID::Match3_Element_Selected, 1.0f);
        RealFrames(rt, 0.6);
    }
    engine::AudioDevice::Close();  // finishes the file
    std::exit(0);
}

struct Segment {
    double rms = 0;
    double hz = 0;
};

// Level and fundamental of the mix from `start` s: the strongest
// autocorrelation lag between 200 Hz and 2 kHz, refined by interpolation.
Segment Analyse(const engine::AudioClip::Pcm& pcm, double start, double length) {
    const size_t ch = static_cast<size_t>(pcm.channels);
    const size_t a = static_cast<size_t>(start * pcm.frequency), n = static_cast<size_t>(length * pcm.frequency);
    std::vector<double> x;
    for (size_t i = a; i < a + n && i < pcm.frames(); ++i) x.push_back(pcm.samples[i * ch]);
    Segment s;
    if (x.empty()) return s;
    double e = 0;
    for (double v : x) e += v * v;
    s.rms = std::sqrt(e / static_cast<double>(x.size()));
    const int lo = pcm.frequency / 2000, hi = pcm.frequency / 200;
    std::vector<double> r(static_cast<size_t>(hi) + 2, 0);
    for (int lag = lo - 1; lag <= hi + 1; ++lag) {
        double acc = 0;
        for (size_t i = 0; i + static_cast<size_t>(lag) < x.size(); ++i) acc += x[i] * x[i + static_cast<size_t>(lag)];
        r[static_cast<size_t>(lag)] = acc;
    }
    int best = lo;
    for (int lag = lo; lag <= hi; ++lag)
        if (r[static_cast<size_t>(lag)] > r[static_cast<size_t>(best)]) best = lag;
    const double y0 = r[static_cast<size_t>(best - 1)], y1 = r[static_cast<size_t>(best)], y2 = r[static_cast<size_t>(best + 1)];
    const double shift = (y0 - 2 * y1 + y2) != 0 ? 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2) : 0;
    s.hz = pcm.frequency / (best + shift);
    return s;
}

// First moment the mix rises above -40 dBFS after `from` s.
double Onset(const engine::AudioClip::Pcm& pcm, double from) {
    const size_t ch = static_cast<size_t>(pcm.channels);
    for (size_t i = static_cast<size_t>(from * pcm.frequency); i < pcm.frames(); ++i)
        if (std::fabs(pcm.samples[i * ch]) > 0.01) return static_cast<double>(i) / pcm.frequency;
    return -1;
}

}  // namespace

TEST(AudioOutputDeathTest, APlayedEffectIsAudibleAndPitchRaisesItsFrequency) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path conf = TempPath("wave.conf"), wav = TempPath("mix.wav");
    fs::remove(wav);
    EXPECT_EXIT(RenderThroughWaveWriter(conf, wav), testing::ExitedWithCode(0), "");

    engine::AudioClip::Pcm pcm;
    std::string why;
    ASSERT_TRUE(engine::AudioClip::Decode(wav, pcm, &why)) << why;
    ASSERT_GT(pcm.frames(), static_cast<size_t>(pcm.frequency)) << "the writer recorded the run";

    const double first = Onset(pcm, 0.0);
    ASSERT_GE(first, 0) << "nothing audible was mixed";
    const double second = Onset(pcm, first + 0.45);
    ASSERT_GT(second, first + 0.45);
    const Segment a = Analyse(pcm, first + 0.01, 0.12), b = Analyse(pcm, second + 0.01, 0.12);
    EXPECT_GT(20 * std::log10(a.rms), -30.0) << "the blip plays at a clear level";
    EXPECT_NEAR(a.hz, 523.25, 15) << "the blip sits on C5";
    EXPECT_NEAR(b.hz / a.hz, 1.5, 0.05);

    // The third, muted play leaves the mix silent.
    const Segment muted = Analyse(pcm, second + 0.55, 0.5);
    EXPECT_LT(muted.rms, 1e-3);
    std::error_code ec;
    fs::remove(conf, ec);
    fs::remove(wav, ec);
}

namespace {

// A loop of exactly 0.6 s whose two partials both complete whole cycles in
// it, so the signal runs on smoothly across the seam, and whose slow partial
// makes every position in the loop tell apart from the others.
constexpr int kLoopRate = 44100;
constexpr int kLoopFrames = 26460;

void WriteSeamLoop(const fs::path& ogg) {
    std::vector<float> s(kLoopFrames);
    for (int i = 0; i < kLoopFrames; ++i) {
        const double t = static_cast<double>(i) / kLoopFrames;
        s[static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(2 * M_PI * 200 * t) + 0.2 * std::sin(2 * M_PI * 7 * t));
    }
    SF_INFO info{};
    info.samplerate = kLoopRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(ogg.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(f) << sf_strerror(nullptr);
    double quality = 0.9;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    sf_writef_float(f, s.data(), kLoopFrames);
    sf_close(f);
}

// Child: the loop streamed on a looping voice for four rounds,
// recorded in floats by the wave writer, with a long stall of the main
// thread in the middle.
void RecordStreamedLoop(const fs::path& conf, const fs::path& wav, const fs::path& ogg) {
    unsetenv("ALSOFT_DRIVERS");
    {
        std::ofstream out(conf);
        out << "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\nsample-type=float32\n[wave]\nfile=" << wav.string() << "\n";
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    engine::Log::SetEchoToStderr(false);
    {
        engine::Runtime rt;
        auto clip = engine::AudioClip::LoadFile(ogg);
        if (!clip || !clip->streamed() || !engine::AudioDevice::IsAvailable()) std::exit(3);
        auto* voice = engine::GameObject::Create("loop")->AddComponent<engine::AudioSource>();
        voice->SetLoop(true);
        voice->SetClip(clip);
        voice->Play();
        RealFrames(rt, 0.8);
        // A main thread stuck for longer than a buffer (a scene load): the
        // streamer keeps the queue fed on its own, across the second seam.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        RealFrames(rt, 0.9);
        voice->Stop();
        RealFrames(rt, 0.1);
    }
    engine::AudioDevice::Close();
    std::exit(0);
}

}  // namespace

TEST(AudioOutputDeathTest, AStreamedLoopRunsOnAcrossItsSeamWithNoGapOrClick) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path conf = TempPath("seam.conf"), wav = TempPath("seam.wav"), ogg = TempPath("seam.ogg");
    fs::remove(wav);
    WriteSeamLoop(ogg);
    EXPECT_EXIT(RecordStreamedLoop(conf, wav, ogg), testing::ExitedWithCode(0), "");

    // What the voice must repeat: the clip as the decoder gives it.
    engine::AudioClip::Pcm loop, mix;
    std::string why;
    ASSERT_TRUE(engine::AudioClip::Decode(ogg, loop, &why)) << why;
    ASSERT_EQ(loop.frames(), static_cast<size_t>(kLoopFrames));
    ASSERT_TRUE(engine::AudioClip::Decode(wav, mix, &why)) << why;
    const auto ref = [&](size_t j) { return static_cast<double>(loop.samples[j % kLoopFrames]); };
    const auto out = [&](size_t i) { return static_cast<double>(mix.samples[i * static_cast<size_t>(mix.channels)]); };

    const double onset = Onset(mix, 0.0);
    ASSERT_GE(onset, 0) << "nothing was mixed";
    // Align the recording with the clip (and find the mixer's gain) on a
    // stretch inside the first round, clear of the start.
    const size_t first = static_cast<size_t>(onset * mix.frequency);
    size_t start = 0;
    double gain = 0, best = 1e300;
    for (size_t o = first > 400 ? first - 400 : 0; o < first + 400; ++o) {
        double xy = 0, xx = 0;
        for (size_t j = kLoopFrames / 4; j < kLoopFrames / 4 + 4096; ++j) {
            xy += out(o + j) * ref(j);
            xx += ref(j) * ref(j);
        }
        const double g = xy / xx;
        double e = 0;
        for (size_t j = kLoopFrames / 4; j < kLoopFrames / 4 + 4096; ++j) e += (out(o + j) - g * ref(j)) * (out(o + j) - g * ref(j));
        if (e < best) {
            best = e;
            start = o;
            gain = g;
        }
    }
    ASSERT_GT(gain, 0.3) << "the loop is audible";

    // Three seams follow; every sample up to past the third must be the clip
    // again, in order: a gap, a repeated or a lost frame would shift the rest.
    const size_t span = 3 * kLoopFrames + kLoopFrames / 2;
    ASSERT_GT(mix.frames(), start + span) << "the writer recorded the run";
    for (int seam = 1; seam <= 3; ++seam) {
        double worst = 0;
        const size_t at = static_cast<size_t>(seam) * kLoopFrames;
        for (size_t j = at - kLoopFrames / 2; j < at + kLoopFrames / 2; ++j) worst = std::max(worst, std::fabs(out(start + j) - gain * ref(j)));
        EXPECT_LT(worst, 1e-3) << "around seam " << seam;
        // And no step at the seam larger than the signal's own steepest.
        double jump = std::fabs(out(start + at) - out(start + at - 1));
        EXPECT_LT(jump, gain * (0.3 * 2 * M_PI * 200 + 0.2 * 2 * M_PI * 7) / kLoopFrames * 1.05) << "seam " << seam;
    }
    std::error_code ec;
    fs::remove(conf, ec);
    fs::remove(wav, ec);
    fs::remove(ogg, ec);
}

// Child: no usable output at all. Everything must keep working, silently.
void RunWithoutADevice(const fs::path& report) {
    setenv("ALSOFT_DRIVERS", "no_such_backend", 1);
    unsetenv("ALSOFT_CONF");
    engine::Log::SetEchoToStderr(false);
    engine::Assets::SetRoot(LUCHA_ASSET_DIR);
    engine::LogCapture cap;
    int failures = 0;
    {
        engine::Runtime rt;
        AudioManager* m = AudioSceneData::CreateAudioObject();
        m->Initialization();
        failures += engine::AudioDevice::IsAvailable();
        m->PlayMusic(MusicID::Menu_Intro, false, false, false, 0, 1.f);
        m->PlaySFX(P_SfxID::Game_Start_Bell, 1.f);
        m->PlayLoopSFX(P_LoopID::Background_Shouts_Loop);
        for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
        AudioSources* s = AudioSources::Instance();
        failures += s->IsPlayingSFXID(P_SfxID::Game_Start_Bell);  // silent voices free at the tick
        failures += m->GetCurrentMusicID() != MusicID::Menu_Intro;
        // Timing still follows the clip lengths, so the intro still hands over.
        for (int i = 0; i < 60 * 11; ++i) rt.Frame(1.0f / 60);
        failures += m->GetCurrentMusicID() != MusicID::Menu_Loop;
    }
    std::ofstream(report) << failures << " " << cap.Count("no output device") << "\n";
    engine::AudioDevice::Close();
    std::exit(0);
}

TEST(AudioOutputDeathTest, WithoutAnOutputDeviceTheGameGoesOnSilently) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path report = TempPath("nodevice.txt");
    fs::remove(report);
    EXPECT_EXIT(RunWithoutADevice(report), testing::ExitedWithCode(0), "");
    std::ifstream in(report);
    int failures = -1, warnings = -1;
    in >> failures >> warnings;
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(warnings, 1) << "logged once, not per voice";
    std::error_code ec;
    fs::remove(report, ec);
}
