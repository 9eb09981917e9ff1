// The OpenAL layer on the null output: voices really advance there, so
// positions, pitch, pause and sync can be checked without a sound card.
// Voices behave the same whether their clip is in memory or streamed.
#include "tests/audio/AudioTestSupport.h"

#include "engine/core/Log.h"

using namespace audio_test;

// Each TEST_P here runs twice, once per ClipKind. Voices on the null output follow the wall clock,
// so these tests use Sleep; Frames would advance game time without moving a voice.
class EngineAudioTest : public AudioTest, public testing::WithParamInterface<ClipKind> {
protected:
    // Checks the kind as well as the load, so a streamed run cannot pass on a clip that was really
    // held in memory.
    std::shared_ptr<engine::AudioClip> Clip(double hz, double seconds) {
        auto clip = ToneOf(GetParam(), hz, seconds);
        EXPECT_TRUE(clip);
        EXPECT_EQ(clip->streamed(), GetParam() == ClipKind::Streamed);
        return clip;
    }
};
// With the empty prefix the suite keeps its plain name, and KindName supplies the ending, as in
// EngineAudioTest.VoicePlaysThroughToItsEndAndStops/Streamed.
INSTANTIATE_TEST_SUITE_P(, EngineAudioTest, testing::Values(ClipKind::Memory, ClipKind::Streamed), KindName);
using EngineAudioClipTest = AudioTest;

TEST_P(EngineAudioTest, VoicePlaysThroughToItsEndAndStops) {
    engine::AudioSource* v = NewVoice();
    v->SetClip(Clip(440, 0.1));
    EXPECT_FALSE(v->isPlaying());
    v->Play();
    EXPECT_TRUE(v->isPlaying());
    Sleep(0.35);
    EXPECT_FALSE(v->isPlaying()) << "a 0.1 s clip is over after 0.35 s";

    v->SetLoop(true);
    v->Play();
    // More than three lengths of the 0.1 s clip, so the voice must have passed its loop point
    // several times.
    Sleep(0.35);
    EXPECT_TRUE(v->isPlaying()) << "a looping voice keeps going";
    v->Stop();
    EXPECT_FALSE(v->isPlaying());
    // Stop also rewinds: the position is back at the start, not where the loop was cut off.
    EXPECT_EQ(v->timeSamples(), 0);
}

TEST_P(EngineAudioTest, PitchSetsTheRateThePositionAdvancesAt) {
    engine::AudioSource* normal = NewVoice("normal");
    engine::AudioSource* fast = NewVoice("fast");
    auto clip = Clip(440, 3.0);
    normal->SetClip(clip);
    fast->SetClip(clip);
    fast->SetPitch(1.5f);
    engine::AudioSource* both[] = {normal, fast};
    // One joint start gives both voices the same origin. Two separate Play calls would add a gap
    // that skews the ratio below.
    engine::AudioSource::PlayTogether(both);
    Sleep(0.4);
    const double a = normal->timeSamples(), b = fast->timeSamples();
    // At least 8820 frames, about half of what 0.4 s should give, so the division rests on a real
    // advance and a few frames of jitter hardly move the ratio.
    ASSERT_GT(a, 0.2 * kRate);
    EXPECT_NEAR(b / a, 1.5, 0.08);
    // time() is the position in the clip, not the time elapsed: after 0.4 s at pitch 1.5 it reads
    // about 0.6 s.
    EXPECT_NEAR(fast->time(), b / kRate, 0.03);
}

TEST_P(EngineAudioTest, LayersStartedTogetherStayOnTheSameSample) {
    auto clip = Clip(220, 2.0);
    std::vector<engine::AudioSource*> layers;
    for (int i = 0; i < 3; ++i) {
        layers.push_back(NewVoice());
        layers.back()->SetClip(clip);
    }
    engine::AudioSource::PlayTogether(layers);
    Sleep(0.2);
    const int ref = layers[0]->timeSamples();
    // Without this, three voices that never moved would all agree on 0 and pass.
    EXPECT_GT(ref, 0);
    for (auto* v : layers) EXPECT_EQ(v->timeSamples(), ref);
}

TEST_P(EngineAudioTest, PositionSetWhileStoppedIsWhereTheVoiceStartsAndWrapsIntoTheClip) {
    engine::AudioSource* v = NewVoice();
    v->SetClip(Clip(440, 1.0));
    // 44100 + 2205 = 46305 frames, which modulo the clip's 44100 leaves 2205, or 0.05 s.
    v->SetTimeSamples(kRate + 2205);  // past the end: wraps to 0.05 s
    EXPECT_EQ(v->timeSamples(), 2205);
    EXPECT_NEAR(v->time(), 0.05f, 1e-4);
    v->Play();
    // Not an exact match, since the voice may already have moved between Play and the query.
    EXPECT_GE(v->timeSamples(), 2205);
    Sleep(0.1);
    // 0.1 s is nominally 4410 frames; asking for only 2205 leaves room for a device that advances
    // in blocks.
    EXPECT_GT(v->timeSamples(), 2205 + kRate / 20);

    v->SetTimeSamples(30000);  // while playing: a jump
    // The voice keeps running after the jump, so the tolerance allows 2048 frames, about 46 ms, of
    // drift.
    EXPECT_NEAR(v->timeSamples(), 30000, 2048);
}

TEST_P(EngineAudioTest, ListenerPauseHoldsVoicesExceptExemptOnes) {
    auto clip = Clip(440, 3.0);
    engine::AudioSource* held = NewVoice("held");
    engine::AudioSource* exempt = NewVoice("exempt");
    engine::AudioSource* late = NewVoice("late");
    held->SetClip(clip);
    exempt->SetClip(clip);
    late->SetClip(clip);
    exempt->SetIgnoreListenerPause(true);
    held->Play();
    exempt->Play();
    Sleep(0.1);

    engine::AudioListener::SetPause(true);
    late->Play();  // asked for during the pause: waits for it to end
    // Read after the pause took effect, so the held voice can be compared for equality after the
    // sleep.
    const int heldAt = held->timeSamples(), exemptAt = exempt->timeSamples();
    Sleep(0.2);
    EXPECT_TRUE(held->isPlaying()) << "a held voice still counts as playing";
    EXPECT_TRUE(late->isPlaying());
    EXPECT_EQ(held->timeSamples(), heldAt);
    EXPECT_EQ(late->timeSamples(), 0);
    // The exempt voice should cover about 8820 frames in 0.2 s; half of that is enough to show it
    // was not held.
    EXPECT_GT(exempt->timeSamples(), exemptAt + kRate / 10);

    engine::AudioListener::SetPause(false);
    Sleep(0.15);
    EXPECT_GT(held->timeSamples(), heldAt + kRate / 20);
    // The late voice never got a second Play, so moving past 2205 frames shows that the request
    // made during the pause was kept.
    EXPECT_GT(late->timeSamples(), kRate / 20);
}

// Loads real assets from the root set in SetUp and takes no ClipKind, because here the loader
// itself decides whether a clip is streamed.
TEST_F(EngineAudioClipTest, GeneratedClipsLoadOnceAndAMissingOneIsReportedOnce) {
    auto a = engine::AudioClip::Load("audio/sfx/Hit_Stomp.wav");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->loaded());
    EXPECT_EQ(a->frequency(), 44100);
    EXPECT_EQ(a->channels(), 1);
    EXPECT_EQ(engine::AudioClip::Load("audio/sfx/Hit_Stomp.wav"), a) << "decoded once per process";
    EXPECT_FALSE(a->streamed()) << "short effects stay in memory";

    auto music = engine::AudioClip::Load("audio/music/Game_Loop_L0.ogg");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->streamed());
    EXPECT_TRUE(music->loaded());
    EXPECT_EQ(music->channels(), 2);
    // At four beats to the bar, 16 bars are 64 beats, and 64 * 60 / 132 is 29.09 s.
    EXPECT_NEAR(music->length(), 29.09f, 0.01f) << "16 bars at 132 bpm, to the frame";

    // The capture must exist before the first failed load, since the second one returns null
    // without logging again.
    engine::LogCapture cap;
    EXPECT_FALSE(engine::AudioClip::Load("audio/sfx/No_Such_Sound.wav"));
    EXPECT_FALSE(engine::AudioClip::Load("audio/sfx/No_Such_Sound.wav"));
    EXPECT_EQ(cap.Count("No_Such_Sound"), 1);
    // A path that climbs out of the asset root gives no clip.
    EXPECT_FALSE(engine::AudioClip::Load("../outside.wav"));

    // A voice without a clip, or with a refused one, is simply silent.
    engine::AudioSource* v = NewVoice();
    v->SetClip(nullptr);
    v->Play();
    EXPECT_FALSE(v->isPlaying());
}

TEST_P(EngineAudioTest, ClosingTheDeviceLeavesLiveVoicesSilentAndSafe) {
    engine::AudioSource* v = NewVoice();
    v->SetClip(Clip(440, 2.0));
    v->Play();
    // Closes the device under a playing voice. The voice object outlives it: setters and Play must
    // still be accepted, while its state reads as stopped at position 0.
    engine::AudioDevice::Close();
    EXPECT_FALSE(v->isPlaying());
    v->SetVolume(0.5f);
    v->SetPitch(1.2f);
    v->Play();
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->timeSamples(), 0);
    // The device can be opened again in the same process, even with a voice from before the close
    // still alive.
    EXPECT_TRUE(engine::AudioDevice::Open());
}
