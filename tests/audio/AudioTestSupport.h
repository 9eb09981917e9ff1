#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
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

// A sine clip; long silent-ish clips give music tests exact lengths.
inline std::shared_ptr<engine::AudioClip> Tone(double hz, double seconds, int rate = kRate, float amp = 0.5f) {
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amp * static_cast<float>(std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
    return engine::AudioClip::FromSamples("tone", s, 1, rate);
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
