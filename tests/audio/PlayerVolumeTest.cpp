// The player's music and effects volumes: over the game's own levels, on what
// sounds now and what plays later, and kept across runs.
#include "tests/audio/AudioTestSupport.h"

#include "game/audio/AudioManager.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"

using namespace audio_test;

namespace {

// Drives the audio manager through its public calls and reads the outcome from the engine voices
// in AudioSources, so a test sees the gain that reaches a voice as well as the stored setting.
// Each test calls Init before anything else that touches m or s, because both are null until then.
// Preferences that must count at start are written before Init, since they are read there.
class PlayerVolumeTest : public AudioTest {
protected:
    // May run twice in one test; the second call points m and s at the new object's manager and
    // sources.
    AudioManager* Init() {
        m = AudioSceneData::CreateAudioObject();
        s = AudioSources::Instance();
        m->Initialization();
        return m;
    }
    // Reads the track's first voice. A missing track or voice gives -1, which fails the checks on
    // the gain instead of reading past an empty list.
    float MusicGain() const {
        const auto* t = s->Track(MusicID::Game_Loop);
        return t && !t->m_MusicSource.empty() ? t->m_MusicSource[0]->volume() : -1;
    }
    // The ids and the voices are parallel lists: the voice at index i plays the id at index i. The
    // first match wins, and null means nothing with that id is listed.
    engine::AudioSource* SfxVoice(P_SfxID id) const {
        for (size_t i = 0; i < s->m_SFX_PlayingID.size(); ++i)
            if (s->m_SFX_PlayingID[i] == id) return s->m_SFX_Source[i];
        return nullptr;
    }
    AudioManager* m = nullptr;
    AudioSources* s = nullptr;
};

}  // namespace

TEST_F(PlayerVolumeTest, TheMusicVolumeScalesTheSoundingTrackAndItsLayersAndIsStored) {
    Init();
    m->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.f);
    const float full = MusicGain();
    ASSERT_GT(full, 0);
    m->SetMusicPlayerVolume(0.5f);
    EXPECT_NEAR(MusicGain(), full * 0.5f, 1e-4f);
    // The preference is a whole percentage, so 0.5 is stored as 50.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicVolume", -1), 50);
    // A layer brought in later plays at the player's level too.
    m->PlayNextMusicLayer();
    const auto* track = s->Track(MusicID::Game_Loop);
    ASSERT_GT(track->m_MusicSource.size(), 1u);
    EXPECT_NEAR(track->m_MusicSource[1]->volume(), full * 0.5f, 1e-4f);
    // Out-of-range values are held to 0..1.
    m->SetMusicPlayerVolume(-3);
    EXPECT_FLOAT_EQ(MusicGain(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicVolume", -1), 0);
    m->SetMusicPlayerVolume(7);
    // 7 is held to 1, so the gain returns to the full level measured at the start.
    EXPECT_NEAR(MusicGain(), full, 1e-4f);
}

TEST_F(PlayerVolumeTest, TheEffectsVolumeScalesEffectsLoopsAndVoiceLinesButNotTheMusic) {
    Init();
    m->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.f);
    const float music = MusicGain();
    m->PlaySFX(P_SfxID::Button_Click, 1.f);
    engine::AudioSource* click = SfxVoice(P_SfxID::Button_Click);
    ASSERT_TRUE(click);
    const float clickFull = click->volume();
    m->SetEffectsPlayerVolume(0.25f);
    EXPECT_NEAR(click->volume(), clickFull * 0.25f, 1e-4f);  // the sounding voice follows at once
    EXPECT_NEAR(MusicGain(), music, 1e-4f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("EffectsVolume", -1), 25);
    m->PlayLoopSFX(static_cast<P_LoopID>(0));
    ASSERT_FALSE(s->m_SFX_LoopSource.empty());
    // The loop starts after the volume was set, so the player's 0.25 must multiply the master loop
    // level and the loop's own level.
    EXPECT_NEAR(s->m_SFX_LoopSource[0]->volume(), s->m_MasterSfxLoopVolume * s->m_SfxLoop[0].m_Volume * 0.25f, 1e-4f);
}

TEST_F(PlayerVolumeTest, StoredVolumesAreReadAtStartAndAMissingOneIsFull) {
    engine::PlayerPrefs::SetInt("MusicVolume", 40);
    Init();
    EXPECT_FLOAT_EQ(m->MusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(m->EffectsVolume(), 1);
    m->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.f);
    EXPECT_NEAR(MusicGain(), s->m_Music[static_cast<size_t>(MusicID::Game_Loop)].m_Volume * 0.4f, 1e-4f);
    // A stored value out of range (an edited file) is held to 0..100.
    engine::Destroy(m->gameObject());
    // 1/60 of a second comes to exactly one frame, run between destroying the first audio object
    // and building the next.
    Frames(1.0 / 60);
    engine::PlayerPrefs::SetInt("EffectsVolume", 900);
    Init();
    // 900 is held to 100, which reads back as 1.
    EXPECT_FLOAT_EQ(m->EffectsVolume(), 1);
}

TEST_F(PlayerVolumeTest, MutingStaysApartFromTheVolume) {
    Init();
    m->SetMusicPlayerVolume(0.6f);
    m->SetMuteMusic(true);
    // Muting must not show up as a volume of 0.
    EXPECT_FLOAT_EQ(m->MusicVolume(), 0.6f);
    m->SetMuteMusic(false);
    m->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.f);
    EXPECT_NEAR(MusicGain(), s->m_Music[static_cast<size_t>(MusicID::Game_Loop)].m_Volume * 0.6f, 1e-4f);
}
