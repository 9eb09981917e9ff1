// Streamed music on a loopback mix: the test renders the output itself, so a
// minute of play takes moments and every frame of it is accounted for.
#include "tests/audio/AudioTestSupport.h"

#include <fstream>
#include <random>

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioStreamer.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"

using namespace audio_test;

namespace {

class AudioStreamTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine::AudioDevice::Close();
        ASSERT_TRUE(engine::AudioDevice::OpenLoopback(kRate));
    }
    void TearDown() override {
        AudioTest::TearDown();
        engine::AudioDevice::Close();  // later tests in this process get the null output again
    }

    // Renders `seconds` of the mix in frame-sized steps, refilling the streams
    // and running the game's frames in between. Returns the quietest 0.5 s.
    double Play(double seconds) {
        constexpr int kStep = kRate / 50;
        std::vector<float> mix(2 * kStep);
        double quietest = 1e9, window = 0;
        int inWindow = 0;
        const int steps = static_cast<int>(std::lround(seconds * 50));
        for (int i = 0; i < steps; ++i) {
            engine::AudioDevice::Render(mix);
            m_Rendered += kStep;
            for (float v : mix) window += static_cast<double>(v) * v;
            inWindow += kStep;
            if (inWindow >= kRate / 2) {
                quietest = std::min(quietest, std::sqrt(window / (2.0 * inWindow)));
                window = 0;
                inWindow = 0;
            }
            engine::AudioStreamer::Pump();
            m_Runtime->Frame(1.0f / 50);
        }
        return quietest;
    }

    static int Distance(int a, int b, int length) {
        const int d = std::abs(a - b) % length;
        return std::min(d, length - d);
    }

    long long m_Rendered = 0;
};

TEST_F(AudioStreamTest, LayersOfAStreamedTrackStayTogetherForAMinuteThroughLayerChangesAndASyncedCrossfade) {
    AudioManager* m = AudioSceneData::CreateAudioObject();
    m->Initialization();
    AudioSources* s = AudioSources::Instance();
    AudioSources::MusicTracks* game = s->Track(MusicID::Game_Loop);
    AudioSources::MusicTracks* menu = s->Track(MusicID::Menu_Loop);
    ASSERT_EQ(game->m_MusicSource.size(), 3u);
    const int gameLength = game->m_MusicSource[0]->clip()->samples();
    const int menuLength = menu->m_MusicSource[0]->clip()->samples();
    const int buffer = static_cast<int>(engine::AudioStream::kBufferSeconds * kRate);

    m->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.f);
    m_Rendered = 0;
    EXPECT_GT(Play(20), 1e-3) << "the base layer sounds throughout, past its loop point";
    m->PlayNextMusicLayer();
    m->PlayNextMusicLayer();
    EXPECT_GT(Play(20), 1e-3);
    const long long atSwitch = m_Rendered;
    m->PlayMusic(MusicID::Menu_Loop, true, true, true, 0, 1.f);
    m_Rendered = 0;
    EXPECT_GT(Play(20), 1e-3) << "the crossfade leaves no hole";
    EXPECT_EQ(m->GetCurrentMusicID(), MusicID::Menu_Loop);

    const int gameAt = static_cast<int>((atSwitch + m_Rendered) % gameLength);
    for (auto* v : game->m_MusicSource) {
        EXPECT_TRUE(v->isPlaying()) << "faded out, still running silently";
        EXPECT_LE(Distance(v->timeSamples(), gameAt, gameLength), buffer) << "after a minute of play";
    }
    // The synced crossfade started the menu layers where the game loop was.
    const int menuAt = static_cast<int>((atSwitch % gameLength % menuLength + m_Rendered) % menuLength);
    for (auto* v : menu->m_MusicSource) EXPECT_LE(Distance(v->timeSamples(), menuAt, menuLength), buffer);
    const int ref = menu->m_MusicSource[0]->timeSamples();
    for (auto* v : menu->m_MusicSource) EXPECT_LE(Distance(v->timeSamples(), ref, menuLength), buffer);
}

TEST_F(AudioStreamTest, ANonLoopingStreamPlaysToItsLastFrameAndStops) {
    auto clip = engine::AudioClip::LoadFile(WriteOgg("once.ogg", Sine(440, 0.6)));
    ASSERT_TRUE(clip && clip->streamed());
    engine::AudioSource* v = NewVoice();
    v->SetClip(clip);
    v->Play();
    Play(0.5);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_NEAR(v->timeSamples(), m_Rendered, 1);
    Play(0.2);
    EXPECT_FALSE(v->isPlaying());
    Play(0.1);
    v->Play();
    EXPECT_TRUE(v->isPlaying()) << "and can be played again";
}

// Broken music files: an error that names the file, silence, and the game
// goes on. None may crash or keep the streamer spinning.
TEST_F(AudioStreamTest, ACutOrCorruptOggIsReportedByNameAndPlaysSilentlyOrNotAtAll) {
    std::vector<float> hiss = Sine(330, 3.0);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> grain(-0.2f, 0.2f);
    for (float& x : hiss) x += grain(rng);  // enough data for many pages
    const std::filesystem::path good = WriteOgg("good.ogg", hiss);
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 8000u);
    auto noise = [&](size_t n) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        return s;
    };
    struct Case {
        const char* name;
        std::string data;
        bool opens;  // the header reads, the damage shows while playing
    };
    const Case cases[] = {
        {"cut-in-half.ogg", bytes.substr(0, bytes.size() / 2), false},
        {"header-only.ogg", bytes.substr(0, 3000), false},
        {"noise-inside.ogg", bytes.substr(0, bytes.size() / 2) + noise(bytes.size() / 8) + bytes.substr(bytes.size() * 5 / 8), true},
        {"not-audio.ogg", "OggS" + noise(20000), false},
        {"empty.ogg", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = ScratchDir() / c.name;
        std::ofstream(file, std::ios::binary) << c.data;
        engine::LogCapture cap;
        auto clip = engine::AudioClip::LoadFile(file);
        if (!c.opens) {
            EXPECT_FALSE(clip);
            EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, file.string()));
            continue;
        }
        ASSERT_TRUE(clip);
        engine::AudioSource* v = NewVoice();
        v->SetLoop(true);
        v->SetClip(clip);
        v->Play();
        Play(4);
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, file.string()));
        EXPECT_EQ(cap.Count("is damaged"), 1) << "reported once";
        EXPECT_FALSE(v->isPlaying()) << "a damaged loop stops instead of skipping round";
        v->Play();
        EXPECT_FALSE(v->isPlaying()) << "and stays silent";
    }
}

}  // namespace
