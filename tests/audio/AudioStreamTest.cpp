// Streamed music on a loopback mix: the test renders the output itself, so a
// minute of play takes moments and every frame of it is accounted for.
#include "tests/audio/AudioTestSupport.h"

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioStreamer.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"

using namespace audio_test;

namespace {

// Holds the streamer's next decode on a latch while a test acts on the
// stream. A pass runs on a thread of its own, as the streamer's does; only
// decodes on that thread are held, so a start on the test's thread goes on.
class HeldDecode {
public:
    HeldDecode() {
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            s_Entered = false;
            s_Released = false;
        }
        engine::AudioStream::SetDecodeHook(&Hook);
        m_Pass = std::thread([] {
            t_Holdable = true;
            engine::AudioStreamer::Pump();
        });
    }
    ~HeldDecode() {
        Release();
        m_Pass.join();
        engine::AudioStream::SetDecodeHook(nullptr);
    }

    // Whether the pass reached a decode. The wait is bounded only so that a
    // fault fails the test instead of hanging the suite.
    bool Entered() {
        std::unique_lock<std::mutex> lock(s_Mutex);
        return s_Changed.wait_for(lock, std::chrono::seconds(20), [] { return s_Entered; });
    }

    // Runs `action` on another thread and tells whether it returned while the
    // decode was still held. An action that waits for the decode cannot
    // return before Release, so it is caught without a deadlock: the wait
    // gives up, the decode is let go and the action finishes.
    bool ReturnsWhileHeld(const std::function<void()>& action) {
        bool done = false;
        std::thread t([&] {
            action();
            std::lock_guard<std::mutex> lock(s_Mutex);
            done = true;
            s_Changed.notify_all();
        });
        bool returned = false;
        {
            std::unique_lock<std::mutex> lock(s_Mutex);
            returned = s_Changed.wait_for(lock, std::chrono::seconds(20), [&] { return done; }) && !s_Released;
        }
        if (!returned) Release();
        t.join();
        return returned;
    }

    void Release() {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Released = true;
        s_Changed.notify_all();
    }

private:
    static void Hook() {
        if (!t_Holdable) return;
        std::unique_lock<std::mutex> lock(s_Mutex);
        s_Entered = true;
        s_Changed.notify_all();
        s_Changed.wait(lock, [] { return s_Released; });
    }

    static inline std::mutex s_Mutex;
    static inline std::condition_variable s_Changed;
    static inline bool s_Entered = false;
    static inline bool s_Released = false;
    static inline thread_local bool t_Holdable = false;
    std::thread m_Pass;
};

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

    // The left channel of `seconds` of the mix, refilling between renders
    // unless told not to.
    std::vector<float> Capture(double seconds, bool refill = true) {
        constexpr int kStep = kRate / 50;
        std::vector<float> mix(2 * kStep), left;
        const int steps = static_cast<int>(std::lround(seconds * 50));
        for (int i = 0; i < steps; ++i) {
            engine::AudioDevice::Render(mix);
            for (int j = 0; j < kStep; ++j) left.push_back(mix[2 * static_cast<size_t>(j)]);
            if (refill) engine::AudioStreamer::Pump();
        }
        return left;
    }

    // A slow partial under a fast one: no two positions in the clip look
    // alike, so a lost, repeated or shifted frame shows.
    static std::filesystem::path WriteTellTale(const std::string& name, int frames) {
        std::vector<float> signal(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            signal[static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(2 * M_PI * 200 * t) + 0.2 * std::sin(2 * M_PI * 0.5 * t));
        }
        return WriteOgg(name, signal);
    }

    // Two seconds of the tell-tale as a streamed clip, and its samples decoded
    // whole to compare with; nullptr (and a failure) when either is missing.
    static std::shared_ptr<engine::AudioClip> StreamedTellTale(const std::string& name, engine::AudioClip::Pcm& decoded) {
        const std::filesystem::path ogg = WriteTellTale(name, 2 * kRate);
        std::string why;
        if (!engine::AudioClip::Decode(ogg, decoded, &why)) {
            ADD_FAILURE() << why;
            return nullptr;
        }
        auto clip = engine::AudioClip::LoadFile(ogg);
        if (!clip || !clip->streamed()) {
            ADD_FAILURE() << name << " does not load as a streamed clip";
            return nullptr;
        }
        return clip;
    }

    // Checks that `heard` is the clip from frame `from` on (wrapping at its
    // end), sample for sample at one gain, past the first `settled` frames (a
    // start fades in).
    static void ExpectClipFrom(const std::vector<float>& heard, const engine::AudioClip::Pcm& clip, size_t from, size_t settled) {
        const auto ref = [&](size_t i) { return static_cast<double>(clip.samples[(from + i) % clip.frames()]); };
        double xy = 0, xx = 0;
        for (size_t i = settled; i < heard.size(); ++i) {
            xy += heard[i] * ref(i);
            xx += ref(i) * ref(i);
        }
        const double gain = xx > 0 ? xy / xx : 0;
        ASSERT_GT(gain, 0.3) << "the stream is audible";
        double worst = 0;
        size_t worstAt = 0;
        for (size_t i = settled; i < heard.size(); ++i) {
            const double e = std::fabs(heard[i] - gain * ref(i));
            if (e > worst) worst = e, worstAt = i;
        }
        EXPECT_LT(worst, 1e-4) << "at frame " << worstAt << " of what was heard";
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

// Deferred starts (the browser's): a group asked to play counts as playing
// at once but is silent until the next frame's start, then plays from the
// position set meanwhile, sample-exact; one stopped or destroyed before
// then never starts.
TEST_F(AudioStreamTest, DeferredStreamStartsBeginTogetherAtTheNextFrameFromWhereTheyWereSet) {
    engine::AudioClip::Pcm decoded;
    auto clip = StreamedTellTale("deferred.ogg", decoded);
    ASSERT_TRUE(clip);
    engine::AudioSource::SetDeferStreamStarts(true);
    engine::AudioSource* a = NewVoice();
    engine::AudioSource* stopped = NewVoice();
    engine::AudioSource* gone = NewVoice();
    for (engine::AudioSource* v : {a, stopped, gone}) v->SetClip(clip);
    engine::AudioSource* group[] = {a, stopped, gone};
    engine::AudioSource::PlayTogether(group);
    engine::AudioSource::SetTimeSamplesTogether(group, kRate / 4);
    EXPECT_TRUE(a->isPlaying()) << "a deferred voice counts as playing";
    stopped->Stop();
    engine::Destroy(gone->gameObject());
    m_Runtime->Frame(1.0f / 50);  // destroyed at the frame's end
    const std::vector<float> before = Capture(0.1, false);
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](float x) { return x == 0; })) << "heard before its start";
    engine::AudioSource::StartDeferred();
    engine::AudioSource::SetDeferStreamStarts(false);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(stopped->isPlaying()) << "stopped before its start, it started anyway";
    ExpectClipFrom(Capture(0.5), decoded, kRate / 4, kRate / 50);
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

// The main thread asks after the music every frame; none of its calls may
// wait while the streamer decodes the next buffer.
TEST_F(AudioStreamTest, QueriesAndControlsReturnWhileTheStreamerIsDecoding) {
    auto clip = engine::AudioClip::LoadFile(WriteOgg("held.ogg", Sine(440, 2.0)));
    ASSERT_TRUE(clip && clip->streamed());
    engine::AudioSource* v = NewVoice();
    v->SetLoop(true);
    v->SetClip(clip);
    v->Play();
    Capture(0.1, false);  // the queue's first buffer only, so the pass has one to add
    HeldDecode held;
    ASSERT_TRUE(held.Entered()) << "the refill pass decodes";

    struct Call {
        const char* name;
        std::function<void()> run;
    };
    int at = -1;
    bool playing = false, heldByPause = false, stopped = false;
    const Call calls[] = {
        {"timeSamples", [&] { at = v->timeSamples(); }},
        {"isPlaying", [&] { playing = v->isPlaying(); }},
        {"SetLoop", [&] {
             v->SetLoop(false);
             v->SetLoop(true);
         }},
        {"listener pause", [&] {
             engine::AudioListener::SetPause(true);
             heldByPause = v->isPlaying();
         }},
        {"listener resume", [&] { engine::AudioListener::SetPause(false); }},
        {"Stop", [&] {
             v->Stop();
             stopped = !v->isPlaying();
         }},
    };
    for (const Call& c : calls) {
        if (held.ReturnsWhileHeld(c.run)) continue;
        ADD_FAILURE() << c.name << " waited for the decode";
        break;  // the decode is let go: the calls after it prove nothing
    }
    EXPECT_NEAR(at, kRate / 10, 1);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(heldByPause);
    EXPECT_TRUE(stopped);
}

// A stop while the streamer decodes: the buffer it was filling belongs to the
// old run and must not sound; the next start plays from its own frame, every
// sample in order, through refills that reuse that buffer.
TEST_F(AudioStreamTest, AStopDuringADecodeDropsItsBufferAndTheNextStartPlaysFromItsFrameSampleExact) {
    engine::AudioClip::Pcm decoded;
    const auto clip = StreamedTellTale("stale.ogg", decoded);
    ASSERT_TRUE(clip);
    engine::AudioSource* v = NewVoice();
    v->SetClip(clip);
    v->Play();
    Capture(0.1, false);
    {
        HeldDecode held;
        ASSERT_TRUE(held.Entered());
        EXPECT_TRUE(held.ReturnsWhileHeld([&] { v->Stop(); }));
    }
    std::vector<float> after = Capture(0.6);
    float loudest = 0;
    for (float x : after) loudest = std::max(loudest, std::fabs(x));
    EXPECT_EQ(loudest, 0.f) << "nothing of the stopped run sounds";
    EXPECT_FALSE(v->isPlaying());

    constexpr size_t kFrom = 10000;  // and 1.6 s on, still inside the clip
    v->SetTimeSamples(kFrom);
    v->Play();
    const std::vector<float> heard = Capture(1.6);  // past six buffers: every one refilled at least once
    ASSERT_GE(decoded.frames(), kFrom + heard.size());
    ExpectClipFrom(heard, decoded, kFrom, kRate / 50);
}

// No refill for longer than the queue holds (a stalled streamer): the voice
// still counts as playing, and the next refill restarts it where its data
// resumes, across the loop seam, with nothing lost or repeated; also when the
// listener pauses while it is dry (no refill may eat the queue meanwhile).
TEST_F(AudioStreamTest, AStreamThatRanDryRestartsWhereItsDataResumes) {
    engine::AudioClip::Pcm decoded;
    const auto clip = StreamedTellTale("dry.ogg", decoded);
    ASSERT_TRUE(clip);
    for (const bool pausedWhileDry : {false, true}) {
        SCOPED_TRACE(pausedWhileDry ? "paused while dry" : "dry");
        engine::AudioSource* v = NewVoice();
        v->SetLoop(true);
        v->SetClip(clip);
        v->Play();
        Capture(0.1);  // the queue fills: one second of sound
        Capture(1.5, false);
        EXPECT_TRUE(v->isPlaying()) << "an underrun is not the end of the track";
        if (pausedWhileDry) {
            engine::AudioListener::SetPause(true);
            float loudest = 0;
            for (float x : Capture(0.5)) loudest = std::max(loudest, std::fabs(x));
            EXPECT_EQ(loudest, 0.f);
            EXPECT_TRUE(v->isPlaying());
            engine::AudioListener::SetPause(false);
        }
        engine::AudioStreamer::Pump();
        const std::vector<float> heard = Capture(1.6);
        constexpr size_t kResumes = engine::AudioStream::kBuffers * kRate / 4;
        ExpectClipFrom(heard, decoded, kResumes, kRate / 50);
        EXPECT_TRUE(v->isPlaying());
        EXPECT_NEAR(v->timeSamples(), (kResumes + heard.size()) % decoded.frames(), 1);
        v->Stop();
    }
}

}  // namespace

