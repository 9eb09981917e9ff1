// The pools and the music machinery on a small hand-built AudioSources:
// short and long tones make voice lifetimes and track lengths exact.
#include "tests/audio/AudioTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSources.h"

using namespace audio_test;

namespace {

// Fixture with two one-shot voices, two looping voices and three music tracks of three layers
// each. The small pools let a test fill them with two calls, and the m_Short and m_Long tones
// decide whether a voice has finished or is still busy when a check runs.
class AudioSourcesTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine::GameObject* go = engine::GameObject::Create("Audio");
        s = go->AddComponent<AudioSources>();
        m_Short = Tone(880, 0.05);
        m_Long = Tone(440, 5.0);
        s->m_Sfx.resize(kSfxIDCount);
        // Every effect gets the 5 s tone by default, so its voice stays busy through a test.
        // Button_Click is then given the 0.05 s tone for the cases that need a voice to finish.
        for (auto& u : s->m_Sfx) u.m_Clip = m_Long;
        s->m_Sfx[static_cast<size_t>(P_SfxID::Button_Click)].m_Clip = m_Short;
        s->m_Sfx[static_cast<size_t>(P_SfxID::Game_Start_Bell)].m_UniqueID = true;
        s->m_SfxLoop.resize(kLoopIDCount);
        s->m_SfxLoop[0].m_Clip = m_Long;
        for (int i = 0; i < 2; ++i) s->m_SFX_Source.push_back(Voice(go));
        for (int i = 0; i < 2; ++i) s->m_SFX_LoopSource.push_back(Voice(go, true));
        // Three tracks of three layers; Menu_Intro is the one that ends.
        s->m_Music.resize(kMusicIDCount);
        // Both music arrays must have the same size, or Initialize warns and gives up on the
        // music, as the last test shows.
        s->m_MusicTracks.resize(kMusicIDCount);
        for (int id = 0; id < kMusicIDCount; ++id) {
            auto& u = s->m_Music[static_cast<size_t>(id)];
            u.m_MultipleClips = true;
            // This entry volume is the full level that an audible layer shows in the checks below,
            // and it also turns up as the track's m_MaxVolume.
            u.m_Volume = 0.8f;
            auto& t = s->m_MusicTracks[static_cast<size_t>(id)];
            for (int k = 0; k < 3; ++k) {
                // The intro is 30 s at 8000 samples per second, so a position of 80000 samples is
                // exactly 10 s in the timing tests.
                u.m_Clips.push_back(id == 0 ? Tone(330, 30.0, 8000, 0.01f) : m_Long);
                t.m_MusicSource.push_back(Voice(go, true));
            }
        }
        // Runs after the voices, clips and tracks are in place, because it sets up the pool
        // bookkeeping and the tracks from them.
        s->Initialize();
    }

    // Each voice gets its own child object, so its volume, position and play state can be checked
    // apart from the others.
    engine::AudioSource* Voice(engine::GameObject* parent, bool loop = false) {
        auto* v = engine::GameObject::Create("v", parent)->AddComponent<engine::AudioSource>();
        v->SetLoop(loop);
        return v;
    }

    // Dereferences the result of Track unchecked, so pass only ids that have an entry in
    // m_MusicTracks.
    AudioSources::MusicTracks& T(MusicID id) { return *s->Track(id); }
    // Volumes come back in layer order with the base layer first, so {0.8, 0, 0} means that only
    // the base is audible.
    std::vector<float> Volumes(MusicID id) {
        std::vector<float> out;
        for (auto* v : T(id).m_MusicSource) out.push_back(v->volume());
        return out;
    }
    bool AnyPlaying(MusicID id) {
        for (auto* v : T(id).m_MusicSource)
            if (v->isPlaying()) return true;
        return false;
    }

    AudioSources* s = nullptr;
    std::shared_ptr<engine::AudioClip> m_Short, m_Long;
};

using V = std::vector<float>;

}  // namespace

TEST_F(AudioSourcesTest, AFullEffectPoolDropsTheSoundAndTheNextTickFreesAFinishedVoice) {
    s->SfxPlay(P_SfxID::Button_Click, 1.f);  // short: voice 0
    s->SfxPlay(P_SfxID::Hit_Stomp, 1.f);     // long: voice 1
    EXPECT_EQ(s->GetFreeSFXID(), -1);
    s->SfxPlay(P_SfxID::Hit_Headbutt, 1.f);
    EXPECT_FALSE(s->IsPlayingSFXID(P_SfxID::Hit_Headbutt)) << "no free voice: dropped, not queued";

    // Sleeping 0.2 s outlasts the 0.05 s tone but not the 5 s one, and it does not run the pool's
    // tick. That leaves voice 0 silent yet still marked as taken.
    Sleep(0.2);
    EXPECT_FALSE(s->m_SFX_Source[0]->isPlaying());
    EXPECT_EQ(s->GetFreeSFXID(), -1) << "a finished voice is held until the tick";
    s->SfxOnTick();
    EXPECT_EQ(s->GetFreeSFXID(), 0);
    EXPECT_EQ(s->m_SFX_PlayingID[0], P_SfxID::None);
    EXPECT_EQ(s->m_SFX_PlayingID[1], P_SfxID::Hit_Stomp) << "still sounding: still busy";

    s->SfxPlay(P_SfxID::Hit_Headbutt, 1.3f);
    EXPECT_EQ(s->m_SFX_PlayingID[0], P_SfxID::Hit_Headbutt);
    EXPECT_FLOAT_EQ(s->m_SFX_Source[0]->pitch(), 1.3f);
    EXPECT_TRUE(s->m_SFX_Source[0]->isPlaying());
}

TEST_F(AudioSourcesTest, AUniqueEffectPlaysOnceWhileOthersStack) {
    struct Case {
        P_SfxID id;
        int busy;
    };
    // Both ids carry the 5 s tone, so the first play is still sounding when the second is asked
    // for. The unique one then holds one voice and the other fills both.
    for (Case c : {Case{P_SfxID::Game_Start_Bell, 1}, Case{P_SfxID::Hit_Stomp, 2}}) {
        s->Initialize();
        // Initialize resets the bookkeeping, but a long tone from the previous case could still be
        // sounding, so the voices are stopped by hand as well.
        for (auto* v : s->m_SFX_Source) v->Stop();
        s->SfxPlay(c.id, 1.f);
        s->SfxPlay(c.id, 1.f);
        const auto n = std::count(s->m_SFX_PlayingID.begin(), s->m_SFX_PlayingID.end(), c.id);
        EXPECT_EQ(n, c.busy) << ToString(c.id);
    }
    // No effect and ids past the table take no voice.
    s->Initialize();
    for (auto* v : s->m_SFX_Source) v->Stop();
    s->SfxPlay(P_SfxID::None, 1.f);
    s->SfxPlay(static_cast<P_SfxID>(99), 1.f);
    EXPECT_EQ(s->GetFreeSFXID(), 0);
    for (auto* v : s->m_SFX_Source) EXPECT_FALSE(v->isPlaying());
}

TEST_F(AudioSourcesTest, EffectVolumeIsTheEntrysTimesTheMasterAtStart) {
    s->m_Sfx[static_cast<size_t>(P_SfxID::Hit_Hurt)].m_Volume = 0.5f;
    // The master has to be set before the play, since the voice takes its volume when it starts:
    // 0.5 for the entry times 0.6 gives 0.3.
    s->SfxVolume(0.6f);
    s->SfxPlay(P_SfxID::Hit_Hurt, 1.f);
    EXPECT_FLOAT_EQ(s->m_SFX_Source[0]->volume(), 0.3f);
    s->SfxSourcesMute(true);
    EXPECT_TRUE(s->m_SFX_Source[0]->mute());
    // Voice 1 has played nothing, so this shows that muting covers the whole pool and not just the
    // busy voices.
    EXPECT_TRUE(s->m_SFX_Source[1]->mute());
}

TEST_F(AudioSourcesTest, LoopsTakeAVoiceEachTimeAndStopFirstFound) {
    s->LoopSfxVolume(0.2f);
    s->LoopSfxPlay(P_LoopID::Background_Shouts_Loop);
    s->LoopSfxPlay(P_LoopID::Background_Shouts_Loop);
    EXPECT_EQ(s->GetFreeLoopSFXID(), -1);
    EXPECT_FLOAT_EQ(s->m_SFX_LoopSource[1]->volume(), 0.2f);
    EXPECT_TRUE(s->m_SFX_LoopSource[1]->isPlaying());
    s->LoopSfxPlay(P_LoopID::Background_Shouts_Loop);  // dropped
    // Two voices hold the same id here. One stop call frees only the first match, voice 0, and the
    // second copy keeps sounding until LoopSFXStopAll.
    s->LoopSfxStop(P_LoopID::Background_Shouts_Loop);
    EXPECT_EQ(s->m_LoopSFX_PlayingID[0], P_LoopID::None);
    EXPECT_FALSE(s->m_SFX_LoopSource[0]->isPlaying());
    EXPECT_TRUE(s->m_SFX_LoopSource[1]->isPlaying());
    s->LoopSFXStopAll();
    EXPECT_FALSE(s->m_SFX_LoopSource[1]->isPlaying());
    EXPECT_EQ(s->GetFreeLoopSFXID(), 0);
}

TEST_F(AudioSourcesTest, LayersComeInAndGoOutOneByOneInSync) {
    s->MusicSourcesPlay(MusicID::Game_Loop, 0);
    Sleep(0.1);
    const int ref = T(MusicID::Game_Loop).m_MusicSource[0]->timeSamples();
    for (auto* v : T(MusicID::Game_Loop).m_MusicSource) {
        EXPECT_TRUE(v->isPlaying()) << "silent layers play too, so they stay in step";
        // The match is exact on purpose: a layer even one sample off its base would be out of step
        // once it is faded up.
        EXPECT_EQ(v->timeSamples(), ref);
    }
    EXPECT_EQ(Volumes(MusicID::Game_Loop), (V{0.8f, 0, 0}));
    s->MusicSourcesPlayNextLayer();
    EXPECT_EQ(Volumes(MusicID::Game_Loop), (V{0.8f, 0.8f, 0}));
    s->MusicSourcesPlayNextLayer();
    s->MusicSourcesPlayNextLayer();  // already at the top
    EXPECT_EQ(Volumes(MusicID::Game_Loop), (V{0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(T(MusicID::Game_Loop).m_CurrentLayer, 2);
    s->MusicSourcesReturnToPreviousLayer();
    s->MusicSourcesReturnToPreviousLayer();
    s->MusicSourcesReturnToPreviousLayer();  // already at the base
    EXPECT_EQ(Volumes(MusicID::Game_Loop), (V{0.8f, 0, 0}));
    EXPECT_EQ(T(MusicID::Game_Loop).m_CurrentLayer, 0);
}

TEST_F(AudioSourcesTest, MusicVolumeScalesOnlyTheAudibleLayers) {
    // Starting at layer 1 makes the base and layer 1 audible together, and layer 2 plays at zero.
    s->MusicSourcesPlay(MusicID::Menu_Loop, 1);
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0.8f, 0.8f, 0}));
    s->MusicVolume(0.5f);
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0.4f, 0.4f, 0}));
    // If the scaled 0.4 were written back here, returning the master to 1 would leave the layers
    // at 0.4 instead of 0.8.
    EXPECT_FLOAT_EQ(T(MusicID::Menu_Loop).m_MaxVolume, 0.8f) << "the track's full volume keeps its set-up value";
    s->MusicVolume(1.f);
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0.8f, 0.8f, 0}));
}

TEST_F(AudioSourcesTest, ACrossfadeRunsOverItsDurationAndOneAskedForMeanwhileIsIgnored) {
    s->MusicSourcesPlay(MusicID::Menu_Loop, 0);
    s->MusicSourcesPlayFadeNoSync(MusicID::Game_Loop, true, true, 0, 1.0f);
    EXPECT_TRUE(s->FadeInProgress());
    EXPECT_EQ(s->GetCurrentMusicID(), MusicID::Game_Loop) << "the incoming track while fading";
    // Two notions of "current" differ during a fade: GetCurrentMusicID already names the incoming
    // track, while m_CurrentActiveMusicSource stays on the outgoing one until the fade completes.
    EXPECT_EQ(s->m_CurrentActiveMusicSource, MusicID::Menu_Loop);

    Frames(0.5);
    // Halfway through the 1 s fade each track stands at half of 0.8. The 0.05 tolerance is worth
    // about 0.06 s of fade, which absorbs frame steps.
    EXPECT_NEAR(Volumes(MusicID::Game_Loop)[0], 0.4f, 0.05f);
    EXPECT_NEAR(Volumes(MusicID::Menu_Loop)[0], 0.4f, 0.05f);
    s->MusicSourcesPlayFadeNoSync(MusicID::Menu_Intro, true, true, 0, 1.0f);
    s->MusicSourcesPlayFadeWithSync(MusicID::Menu_Intro, true, true, 0, 1.0f);
    s->MusicSourcesPlayWithFade(MusicID::Menu_Intro, 0);
    EXPECT_FALSE(AnyPlaying(MusicID::Menu_Intro));
    EXPECT_EQ(s->GetCurrentMusicID(), MusicID::Game_Loop);

    // Brings the total to 1.1 s, just past the 1 s fade, so the end state can be compared exactly.
    Frames(0.6);
    EXPECT_FALSE(s->FadeInProgress());
    EXPECT_EQ(s->m_CurrentActiveMusicSource, MusicID::Game_Loop);
    EXPECT_EQ(Volumes(MusicID::Game_Loop), (V{0.8f, 0, 0}));
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0, 0, 0}));
}

TEST_F(AudioSourcesTest, FadeInAndFadeOutOfTheWholeMusic) {
    s->MusicSourcesPlayWithFade(MusicID::Menu_Loop, 0);
    EXPECT_EQ(s->m_CurrentActiveMusicSource, MusicID::Menu_Loop);
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0, 0, 0}));
    Frames(1.1);
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0.8f, 0, 0}));
    s->MusicSourcesStopWithFade(MusicID::Game_Loop);  // any real id: the current track fades
    // The reported id drops to None as soon as the fade-out begins, although the voices are still
    // audible; the active source follows only when the fade ends.
    EXPECT_EQ(s->GetCurrentMusicID(), MusicID::None);
    Frames(1.1);
    EXPECT_EQ(s->m_CurrentActiveMusicSource, MusicID::None);
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0, 0, 0}));
    EXPECT_TRUE(AnyPlaying(MusicID::Menu_Loop)) << "faded out, its voices run on silently";
}

// An advert or a paused match sets the game's time scale to 0; the music
// keeps fading on real time meanwhile.
TEST_F(AudioSourcesTest, FadesRunOnWhileTheGamesTimeStandsStill) {
    engine::Time::SetTimeScale(0);
    s->MusicSourcesPlay(MusicID::Menu_Loop, 0);
    s->MusicSourcesPlayFadeNoSync(MusicID::Game_Loop, true, true, 0, 1.0f);
    Frames(0.5);
    EXPECT_NEAR(Volumes(MusicID::Game_Loop)[0], 0.4f, 0.05f);
    Frames(0.6);
    EXPECT_FALSE(s->FadeInProgress());
    EXPECT_EQ(s->m_CurrentActiveMusicSource, MusicID::Game_Loop);
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0, 0, 0}));
    // The scale is set through a static call and would outlive this test, so it is put back. The
    // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    engine::Time::SetTimeScale(1);
}

TEST_F(AudioSourcesTest, APlainSwitchDuringAFadeTakesOver) {
    s->MusicSourcesPlay(MusicID::Menu_Loop, 0);
    s->MusicSourcesPlayFadeNoSync(MusicID::Game_Loop, true, true, 0, 1.0f);
    Frames(0.3);
    s->MusicSourcesPlay(MusicID::Menu_Intro, 0);
    // Runs to 1.3 s after the crossfade began, beyond its 1 s length. Had the switch left it
    // running, it would have finished by now and made Game_Loop the active track.
    Frames(1.0);
    EXPECT_FALSE(s->FadeInProgress());
    EXPECT_EQ(s->GetCurrentMusicID(), MusicID::Menu_Intro);
    EXPECT_FALSE(AnyPlaying(MusicID::Game_Loop)) << "the abandoned fade's track must not sound under the new one";
    EXPECT_FALSE(AnyPlaying(MusicID::Menu_Loop));
    EXPECT_EQ(Volumes(MusicID::Menu_Intro), (V{0.8f, 0, 0}));
}

TEST_F(AudioSourcesTest, ASynchronisedCrossfadePicksUpWhereTheOldTrackIs) {
    s->MusicSourcesPlay(MusicID::Menu_Loop, 0);
    Sleep(0.5);
    s->MusicSourcesPlayFadeWithSync(MusicID::Game_Loop, true, true, 0, 1.0f);
    const int old = T(MusicID::Menu_Loop).GetTimeSample();
    const int now = T(MusicID::Game_Loop).GetTimeSample();
    // After 0.5 s the old track is near kRate / 2 samples, so a new track that began from zero
    // could not pass this bound.
    EXPECT_GT(now, kRate / 3);
    EXPECT_NEAR(now, old, 4096);
    for (auto* v : T(MusicID::Game_Loop).m_MusicSource) EXPECT_NEAR(v->timeSamples(), now, 4096);
}

TEST_F(AudioSourcesTest, EndOfTrackWaitFollowsTheSwitchType) {
    auto& intro = T(MusicID::Menu_Intro);
    intro.m_Rounds = 2;
    intro.m_FadeDuration = 2;
    intro.m_FadeOffset = 0.5f;
    // Stopped, with a position set, the reference voice reports t = 10 s exactly.
    intro.SetTimeSamples(10 * 8000);
    // The waits below are worked out from this length and position, so a wrong value here ends the
    // test at once.
    ASSERT_FLOAT_EQ(intro.GetTrackLength(), 30.f);
    ASSERT_FLOAT_EQ(intro.GetTrackTime(), 10.f);
    struct Case {
        MusicSwitchType type;
        float wait;
    };
    // Two rounds of 30 s make 60 s, and 57.21 leaves 2.79 s of that, room for the 2 s fade and the
    // 0.5 s offset. With the position at 10 s, Type1 waits 10 s less and Type2 20 s more. A value
    // outside the enum, such as 7, gives no wait at all.
    for (Case c : {Case{MusicSwitchType::None, 57.21f}, Case{MusicSwitchType::Crossfade_Standard, 57.21f},
                   Case{MusicSwitchType::Crossfade_Offset_Type1, 47.21f}, Case{MusicSwitchType::Crossfade_Offset_Type2, 77.21f},
                   Case{static_cast<MusicSwitchType>(7), 0.f}}) {
        EXPECT_NEAR(s->GetTimeToWaitForMusicEnd(MusicID::Menu_Intro, c.type), c.wait, 1e-3) << ToString(c.type);
    }
    // Created after the loop, so only the one call that follows can supply the message.
    engine::LogCapture cap;
    s->GetTimeToWaitForMusicEnd(MusicID::Menu_Intro, MusicSwitchType::None);
    EXPECT_TRUE(cap.Contains("The track Menu_Intro has a main clip length of 30, and does 2 with a fade duration of 2 and an offset of 0.5"));
}

TEST_F(AudioSourcesTest, ANonLoopingTrackHandsOverToItsSuccessorAtTheScheduledTime) {
    AudioManager::Instance();  // the facade receives the end of the track
    auto& intro = T(MusicID::Menu_Intro);
    // The voices themselves loop, so the clip running out does not end the track. Clearing this
    // flag is what makes the track end on the computed schedule, after two rounds less the fade
    // and offset.
    intro.m_IsLoop = false;
    intro.m_Rounds = 2;
    intro.m_FadeDuration = 2;
    intro.m_FadeOffset = 0.5f;
    intro.m_ToPlayAtFinish = MusicID::Menu_Loop;
    intro.m_FadeToNextTrack = true;
    intro.m_ApplyFadeToNewTrack = false;

    s->MusicSourcesPlay(MusicID::Menu_Intro, 0);
    // The expected wait from position zero is 57.21 s. This stops just short of it, and the 0.2 s
    // further down steps over it to 57.3 s.
    Frames(57.1);
    EXPECT_EQ(s->GetCurrentMusicID(), MusicID::Menu_Intro);
    EXPECT_FALSE(AnyPlaying(MusicID::Menu_Loop));
    Frames(0.2);
    EXPECT_EQ(s->GetCurrentMusicID(), MusicID::Menu_Loop);
    EXPECT_EQ(Volumes(MusicID::Menu_Loop), (V{0.8f, 0, 0})) << "no fade-in asked: the successor starts audible";
    // Outlasts the intro's 2 s fade-out, after which the successor becomes the active source.
    Frames(2.1);
    EXPECT_EQ(s->m_CurrentActiveMusicSource, MusicID::Menu_Loop);
    EXPECT_EQ(Volumes(MusicID::Menu_Intro), (V{0, 0, 0}));

    // A track replaced before its end never reports it.
    s->MusicSourcesPlay(MusicID::Menu_Intro, 0);
    Frames(10);
    s->MusicSourcesPlay(MusicID::Game_Loop, 0);
    // With the 10 s before the switch this makes 60 s, past the 57.21 s at which the intro would
    // have ended. A leftover end-of-track wait would have started Menu_Loop by now.
    Frames(50);
    EXPECT_EQ(s->GetCurrentMusicID(), MusicID::Game_Loop);
    EXPECT_FALSE(AnyPlaying(MusicID::Menu_Loop));
}

TEST_F(AudioSourcesTest, SetUpWarnsAboutMissingMusicAndStillSetsUpThePools) {
    struct Case {
        size_t music, tracks;
        const char* warning;
    };
    for (Case c : {Case{0, 3, "There are no clips on the Music array! Failure to initialize."},
                   Case{3, 2, "There must be the same number of sources as music tracks! Failure to initialize."}}) {
        s->m_Music.resize(c.music);
        s->m_MusicTracks.resize(c.tracks);
        // Marks both voices as taken first, so finding them free afterwards proves that Initialize
        // went on to the pools despite the warning.
        s->m_SFX_Available.assign(2, false);
        // A new capture for each case keeps the first warning from satisfying the second check.
        engine::LogCapture cap;
        s->Initialize();
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, c.warning));
        EXPECT_EQ(s->m_SFX_Available, (std::vector<bool>{true, true}));
        EXPECT_EQ(s->GetFreeLoopSFXID(), 0);
    }
}
