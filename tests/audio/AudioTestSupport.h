#pragma once
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"

namespace audio_test {

constexpr int kRate = 44100;

inline std::vector<float> Sine(double hz, double seconds, int rate = kRate, float amp = 0.5f) {
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amp * static_cast<float>(std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
    return s;
}

// A sine clip; long silent-ish clips give music tests exact lengths.
inline std::shared_ptr<engine::AudioClip> Tone(double hz, double seconds, int rate = kRate, float amp = 0.5f) {
    return engine::AudioClip::FromSamples("tone", Sine(hz, seconds, rate, amp), 1, rate);
}

// Scratch files of this process, removed by the fixture.
inline std::filesystem::path ScratchDir() {
    return std::filesystem::temp_directory_path() / ("lucha-audio-" + std::to_string(::getpid()));
}

// Interleaved floats as Ogg Vorbis, the format the game streams.
inline std::filesystem::path WriteOgg(const std::string& name, const std::vector<float>& interleaved, int channels = 1, int rate = kRate) {
    std::filesystem::create_directories(ScratchDir());
    const std::filesystem::path file = ScratchDir() / name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    EXPECT_TRUE(f) << sf_strerror(nullptr);
    if (!f) return file;
    double quality = 0.9;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels)));
    sf_close(f);
    return file;
}

// How a clip reaches its voice: decoded into memory, or streamed from disk.
enum class ClipKind { Memory, Streamed };

inline void PrintTo(ClipKind kind, std::ostream* os) { *os << (kind == ClipKind::Memory ? "in memory" : "streamed"); }

inline std::string KindName(const testing::TestParamInfo<ClipKind>& info) {
    return info.param == ClipKind::Memory ? "Memory" : "Streamed";
}

inline std::shared_ptr<engine::AudioClip> ToneOf(ClipKind kind, double hz, double seconds) {
    if (kind == ClipKind::Memory) return Tone(hz, seconds);
    static std::atomic<int> serial{0};
    return engine::AudioClip::LoadFile(WriteOgg("tone" + std::to_string(serial++) + ".ogg", Sine(hz, seconds)));
}

// The null output, a fresh object world and an in-memory preference store.
// Voices on the null output advance with the wall clock.
class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        engine::PlayerPrefs::Close();
        engine::Assets::SetRoot(LUCHA_ASSET_DIR);
        m_Runtime = std::make_unique<engine::Runtime>();
        ASSERT_TRUE(engine::AudioDevice::Open()) << "the null output must open";
    }
    void TearDown() override {
        m_Runtime.reset();
        engine::AudioListener::SetPause(false);
        engine::AudioListener::SetVolume(1);
        engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(ScratchDir(), ec);
    }

    // Frames of game time only: routines and waits advance, the mixer does not.
    void Frames(double seconds) {
        const int n = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
        for (int i = 0; i < n; ++i) m_Runtime->Frame(1.0f / 60);
    }
    // Frames that also let the wall clock run, for voices to play out.
    void RealFrames(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            m_Runtime->Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    engine::AudioSource* NewVoice(const char* name = "voice") {
        return engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
    }

    std::unique_ptr<engine::Runtime> m_Runtime;
};

}  // namespace audio_test
