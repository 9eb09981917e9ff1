// The facade on the game's own scene data and generated clips.
#include "tests/audio/AudioTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"
#include "game/audio/AudioSuscribeToUIButton.h"
#include "game/flow/SceneNames.h"

using namespace audio_test;

namespace {

class AudioManagerTest : public AudioTest {
protected:
    // Builds the object from the scene data without initializing it, so a test can look at the
    // state before Initialization(). The sources are fetched after the object has been made, and
    // both pointers are replaced on each call.
    AudioManager* Make() {
        m = AudioSceneData::CreateAudioObject();
        s = AudioSources::Instance();
        return m;
    }
    AudioManager* Init() {
        Make()->Initialization();
        return m;
    }
    // True when every voice has the given state, so it can be asked for muted and unmuted alike.
    // An empty list counts as a match.
    bool AllMuted(const std::vector<engine::AudioSource*>& voices, bool muted) {
        for (auto* v : voices)
            if (v->mute() != muted) return false;
        return true;
    }
    // Covers every layer of every track, not just the one being heard.
    bool MusicMuted(bool muted) {
        for (auto& t : s->m_MusicTracks)
            if (!AllMuted(t.m_MusicSource, muted)) return false;
        return true;
    }
    AudioManager* m = nullptr;
    AudioSources* s = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, SceneDataGivesEveryIdAClipAndEveryLayerAVoice) {
    Make();
    ASSERT_EQ(s->m_Sfx.size(), static_cast<size_t>(kSfxIDCount));
    // The menus' clicks come at once; the match's sounds in the match scene,
    // each read when it first plays there.
    EXPECT_TRUE(s->m_Sfx[static_cast<size_t>(P_SfxID::MAIN_BUTTON_UI)].m_Clip);
    EXPECT_FALSE(s->m_Sfx[static_cast<size_t>(P_SfxID::Hit_Stomp)].m_Clip);
    // Playing a match sound outside the match scene must not pull its clip in.
    s->SfxPlay(P_SfxID::Hit_Stomp, 1);
    EXPECT_FALSE(s->m_Sfx[static_cast<size_t>(P_SfxID::Hit_Stomp)].m_Clip) << "not the menus' to play";
    engine::SceneManager::RegisterScene(SceneNames::kGameplay, [](const engine::Scene&) {});
    engine::SceneManager::LoadScene(SceneNames::kGameplay);
    Frames(1.0 / 60);
    engine::SceneManager::ClearRegistrations();
    // Entering the scene alone reads nothing yet; the loop below does that by playing each sound.
    EXPECT_FALSE(s->m_Sfx[static_cast<size_t>(P_SfxID::Hit_Stomp)].m_Clip);
    // Every one, even with every voice busy.
    for (int i = 0; i < kSfxIDCount; ++i) s->SfxPlay(static_cast<P_SfxID>(i), 1);
    for (int i = 0; i < kSfxIDCount; ++i) {
        const auto& clip = s->m_Sfx[static_cast<size_t>(i)].m_Clip;
        ASSERT_TRUE(clip) << ToString(static_cast<P_SfxID>(i));
        EXPECT_GT(clip->length(), 0.05f) << clip->name();
        EXPECT_EQ(clip->frequency(), 44100);
    }
    ASSERT_TRUE(s->m_SfxLoop[0].m_Clip);
    EXPECT_GT(s->m_SfxLoop[0].m_Clip->length(), 5.f);
    for (int id = 0; id < kMusicIDCount; ++id) {
        const auto& unit = s->m_Music[static_cast<size_t>(id)];
        const auto& track = s->m_MusicTracks[static_cast<size_t>(id)];
        // A unit holds either a list of layers or one single clip, and the track needs exactly one
        // voice for each.
        const size_t layers = unit.m_MultipleClips ? unit.m_Clips.size() : 1;
        EXPECT_EQ(track.m_MusicSource.size(), layers);
        for (size_t k = 0; k < layers; ++k) {
            const auto& clip = unit.m_MultipleClips ? unit.m_Clips[k] : unit.m_Clip;
            ASSERT_TRUE(clip) << ToString(static_cast<MusicID>(id)) << " layer " << k;
            // Layers only stay in step when they are sample for sample as long.
            const auto& first = unit.m_MultipleClips ? unit.m_Clips[0] : unit.m_Clip;
            EXPECT_EQ(clip->samples(), first->samples());
        }
    }
    // The intro's hand-over: four bars at 96 bpm, then fade + completion margin.
    m->Initialization();  // gives the voices their clips
    const auto& intro = s->m_MusicTracks[static_cast<size_t>(MusicID::Menu_Intro)];
    EXPECT_EQ(intro.m_ToPlayAtFinish, MusicID::Menu_Loop);
    // Four bars of four beats at 96 bpm last 16 * 60 / 96 = 10 seconds, with 2 ms allowed.
    EXPECT_NEAR(s->GetTimeToWaitForMusicEnd(MusicID::Menu_Intro, MusicSwitchType::None), 4 * 4 * 60.0 / 96, 0.002);
}

TEST_F(AudioManagerTest, InitializationReadsTheStoredMuteKeys) {
    struct Case {
        const char* name;
        int music, sfx;  // -1: key absent
        bool mutedMusic, mutedSFX;
    };
    // Only a stored 1 means muted. The third case shows that another non-zero value such as 2
    // doesn't.
    for (Case c : {Case{"first launch", -1, -1, false, false}, Case{"both muted", 1, 1, true, true},
                   Case{"2 is not muted", 2, 0, false, false}, Case{"effects only", 0, 1, false, true}}) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::Close();
        if (c.music >= 0) engine::PlayerPrefs::SetInt("MutedMusic", c.music);
        if (c.sfx >= 0) engine::PlayerPrefs::SetInt("MutedSFX", c.sfx);
        engine::DebugLogScope debug;
        engine::LogCapture cap;
        Init();
        EXPECT_EQ(m->MutedMusic(), c.mutedMusic);
        EXPECT_EQ(m->MutedSFX(), c.mutedSFX);
        EXPECT_TRUE(MusicMuted(c.mutedMusic));
        EXPECT_TRUE(AllMuted(s->m_SFX_Source, c.mutedSFX));
        EXPECT_TRUE(AllMuted(s->m_SFX_LoopSource, c.mutedSFX));
        // When the keys are absent, Initialization() writes both as 0. Reading them back with a
        // default of -1 tells a stored 0 from a key that is still missing.
        if (c.music < 0) {
            EXPECT_TRUE(engine::PlayerPrefs::HasKey("MutedMusic"));
            EXPECT_EQ(engine::PlayerPrefs::GetInt("MutedMusic", -1), 0);
            EXPECT_EQ(engine::PlayerPrefs::GetInt("MutedSFX", -1), 0);
        } else {
            // The logged text has no space before the value, so a stored 1 appears as "has key1".
            EXPECT_TRUE(cap.Contains("has key" + std::to_string(c.music)));
        }
        // The object is destroyed and a frame is run before the next case makes its own, so that
        // voices and mutes don't carry over.
        engine::Destroy(m->gameObject());
        Frames(1.0 / 60);
    }
}

TEST_F(AudioManagerTest, InitializationRunsOnceAndItsTickFreesFinishedVoices) {
    Init();
    // A sound and a track are started between the two calls, so a second run that reset anything
    // would be noticed.
    m->PlaySFX(P_SfxID::Button_Click, 1.f);
    m->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.f);
    m->Initialization();  // a second call must not stop the music or free voices
    EXPECT_EQ(m->GetCurrentMusicID(), MusicID::Game_Loop);
    EXPECT_TRUE(s->IsPlayingSFXID(P_SfxID::Button_Click));
    RealFrames(0.7);  // the click is 0.09 s; a tick comes every 0.5 s
    EXPECT_FALSE(s->IsPlayingSFXID(P_SfxID::Button_Click));
}

TEST_F(AudioManagerTest, PlayMusicWithNoneLogsItsTextAndChangesNothing) {
    for (bool debug : {false, true}) {
        Init();
        // The refusal is logged with the flag on or off, while the "Playing ..." lines depend on
        // it. All switch flags are true in the refused call, yet no fade may start.
        m->m_AllowDebugOfTracksAndSound = debug;
        m->PlayMusic(MusicID::Menu_Loop, false, false, false, 0, 1.f);
        engine::LogCapture cap;
        m->PlayMusic(MusicID::None, true, true, true, 0, 1.f);
        EXPECT_TRUE(cap.Contains("Can't play an undefined type of music!"));
        EXPECT_EQ(cap.Contains("Playing Music: None"), debug);
        EXPECT_EQ(m->GetCurrentMusicID(), MusicID::Menu_Loop);
        EXPECT_FALSE(s->FadeInProgress());

        // Drops the music's lines, so that the emptiness check sees only what the effect logs.
        cap.Clear();
        m->PlaySFX(P_SfxID::None, 1.f);
        EXPECT_TRUE(cap.Lines().empty()) << "a None effect says nothing, even when debugging";
        m->PlaySFX(P_SfxID::Hit_Stomp, 1.f);
        EXPECT_EQ(cap.Contains("Playing SFX: Hit_Stomp"), debug);
        engine::Destroy(m->gameObject());
        Frames(1.0 / 60);
    }
}

TEST_F(AudioManagerTest, PlayMusicChoosesTheSwitchByItsFlags) {
    Init();
    // With all flags off the switch is immediate and the fifth argument picks the layer. With all
    // of them on, the last argument becomes the fade's length.
    m->PlayMusic(MusicID::Menu_Loop, false, false, false, 1, 1.f);
    EXPECT_FALSE(s->FadeInProgress());
    EXPECT_EQ(s->Track(MusicID::Menu_Loop)->m_CurrentLayer, 1);
    m->PlayMusic(MusicID::Game_Loop, true, true, true, 0, 0.5f);
    EXPECT_TRUE(s->FadeInProgress());
    EXPECT_FLOAT_EQ(s->m_FadeDuration, 0.5f);
    // The manager already names the incoming track while the fade runs. The sources take it as
    // their active one only once the fade is over, hence 0.6 seconds for a fade of 0.5.
    EXPECT_EQ(m->GetCurrentMusicID(), MusicID::Game_Loop);
    Frames(0.6);
    EXPECT_EQ(s->m_CurrentActiveMusicSource, MusicID::Game_Loop);
}

TEST_F(AudioManagerTest, MuteSettersRaiseEventsAndStoreButTogglesOnlyStore) {
    Init();
    std::vector<bool> musicEvents, sfxEvents;
    // The lists record every event, so their size later proves that toggling added none.
    m->OnMusicMute.Add([&](bool v) { musicEvents.push_back(v); });
    m->OnSFXMute.Add([&](bool v) { sfxEvents.push_back(v); });

    m->SetMuteSFX(true);
    EXPECT_EQ(sfxEvents, std::vector<bool>{true});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MutedSFX"), 1);
    EXPECT_TRUE(AllMuted(s->m_SFX_Source, true));
    EXPECT_TRUE(AllMuted(s->m_SFX_LoopSource, true));
    EXPECT_TRUE(AllMuted(s->m_SFX_LangSource, true));
    EXPECT_TRUE(MusicMuted(false));

    // Returns the state after the toggle: muted before, so false now.
    EXPECT_FALSE(m->ToggleSFXButton());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MutedSFX"), 0);
    EXPECT_TRUE(AllMuted(s->m_SFX_Source, false));
    EXPECT_EQ(sfxEvents.size(), 1u) << "toggling raises no event";

    m->SetMuteMusic(true);
    EXPECT_EQ(musicEvents, std::vector<bool>{true});
    EXPECT_TRUE(MusicMuted(true));
    m->ToggleMusic();
    EXPECT_FALSE(m->MutedMusic());
    EXPECT_TRUE(MusicMuted(false));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MutedMusic"), 0);
    EXPECT_EQ(musicEvents.size(), 1u);

    // Seen through the listener's volume, which is either 0 or 1, and not through the mute flags
    // of single voices.
    m->MuteAll(true);
    EXPECT_EQ(engine::AudioListener::volume(), 0.f);
    m->MuteAll(false);
    EXPECT_EQ(engine::AudioListener::volume(), 1.f);
}

TEST_F(AudioManagerTest, TheDriverStateShowsMusicMutesAndBusyVoices) {
    Init();
    m->SetLoopSfxVolume(0.2f);
    m->PlayLoopSFX(P_LoopID::Background_Shouts_Loop);
    m->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.f);
    m->PlaySFX(P_SfxID::Game_Start_Bell, 1.f);
    m->PlaySFX(P_SfxID::Match3_Element_Selected, 1.05f);
    m->SetMuteMusic(true);
    // A snapshot, so the state is collected again after the stops below. The music is still named
    // although it is muted, since muting doesn't stop a track.
    const nlohmann::json a = engine::Automation::CollectState()["audio"];
    EXPECT_EQ(a["music"], "Game_Loop");
    EXPECT_EQ(a["inFade"], false);
    EXPECT_EQ(a["mutedMusic"], true);
    EXPECT_EQ(a["mutedSFX"], false);
    // Arrays compare element by element, so the order counts too. Braces around one string also
    // build an array, which is why the single loop is written that way.
    EXPECT_EQ(a["sfxPlaying"], (nlohmann::json{"Game_Start_Bell", "Match3_Element_Selected"}));
    EXPECT_EQ(a["loopsPlaying"], (nlohmann::json{"Background_Shouts_Loop"}));

    m->StopAllLoopsSFX();
    m->StopMusicFade(MusicID::Game_Loop);
    const nlohmann::json b = engine::Automation::CollectState()["audio"];
    EXPECT_EQ(b["music"], "None") << "fading out: nothing is coming in";
    EXPECT_EQ(b["inFade"], true);
    EXPECT_TRUE(b["loopsPlaying"].empty());
}

TEST_F(AudioManagerTest, RandomButtonPitchStaysWithinATenthOfOne) {
    // A fixed seed makes the same numbers come up on each run.
    engine::Random::InitState(1234);
    // Both start outside the allowed range, so the first draw replaces them.
    float lo = 2, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float p = AudioSuscribeToUIButton::RandomPitch();
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_GE(lo, 0.9f);
    EXPECT_LE(hi, 1.1f);
    // If the draws are even, 0.005 at one end is a fortieth of the range, or about 500 of the
    // 20000, so missing it would mean that the range is too narrow.
    EXPECT_LT(lo, 0.905f) << "the whole range is used";
    EXPECT_GT(hi, 1.095f);
}

// Music files spoilt on disk: each is named in an error, the others play,
// and the facade goes on as usual.
TEST_F(AudioManagerTest, SpoiltMusicFilesAreNamedAndTheRestOfTheTrackPlays) {
    namespace fs = std::filesystem;
    // Works on a copy in the scratch folder, so the real assets stay whole for the other tests.
    const fs::path root = ScratchDir() / "assets";
    fs::create_directories(root);
    fs::copy(fs::path(LUCHA_ASSET_DIR) / "audio", root / "audio", fs::copy_options::recursive);
    const fs::path shorter = root / "audio/music/Game_Loop_L1.ogg", spoilt = root / "audio/music/Game_Loop_L2.ogg";
    // Two kinds of damage: layer 1 is a readable file of the wrong length, and layer 2 is cut off
    // halfway.
    fs::copy_file(WriteOgg("short.ogg", Sine(220, 2.0), 2 /*channels*/), shorter, fs::copy_options::overwrite_existing);
    fs::resize_file(spoilt, fs::file_size(spoilt) / 2);
    // Must come before Init(), which builds the audio object and reads the clips from this root.
    engine::Assets::SetRoot(root.string());

    engine::LogCapture cap;
    Init();
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Game_Loop_L1.ogg"));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, spoilt.string()));
    // Asks for the spoilt layer 2 on purpose. The base layer has to play all the same, and the
    // track still counts as the current one.
    m->PlayMusic(MusicID::Game_Loop, false, false, false, 2, 1.f);
    RealFrames(0.3);
    const auto& voices = s->Track(MusicID::Game_Loop)->m_MusicSource;
    EXPECT_TRUE(voices[0]->isPlaying()) << "the base layer is whole";
    EXPECT_FALSE(voices[1]->isPlaying());
    EXPECT_FALSE(voices[2]->isPlaying());
    EXPECT_EQ(m->GetCurrentMusicID(), MusicID::Game_Loop);
    // Fading away from the damaged track has to work like any other switch.
    m->PlayMusic(MusicID::Menu_Loop, true, true, true, 0, 0.2f);
    RealFrames(0.4);
    EXPECT_EQ(m->GetCurrentMusicID(), MusicID::Menu_Loop);
    // The root is global, so it is put back for the tests that follow. The checks above are all
    // EXPECT, which don't end the test early, so a failed one still lets this line run.
    engine::Assets::SetRoot(LUCHA_ASSET_DIR);
}
