// The mute toggles and the click-sound binder on real UI controls.
#include "tests/audio/AudioTestSupport.h"

#include "engine/ui/Selectable.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"
#include "game/audio/AudioSuscribeToUIButton.h"
#include "game/audio/AudioUIToggleSubscriptor.h"

using namespace audio_test;

namespace {
// Each test starts with an initialized AudioManager and adds its own controls. AudioTest::SetUp
// has to run first, because it creates the runtime and opens the null output that the audio
// objects are built on.
class AudioUIBindersTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        m = AudioSceneData::CreateAudioObject();
        m->Initialization();
    }
    // Puts the toggle and its subscriptor on one object and enters the subscriptor in the
    // manager's list by hand. The music flag is set before any frame runs. The returned pointer is
    // valid only as long as its game object.
    engine::ui::Toggle* AddToggle(const char* name, bool music) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* toggle = go->AddComponent<engine::ui::Toggle>();
        auto* sub = go->AddComponent<AudioUIToggleSubscriptor>();
        sub->m_isMusicToggle = music;
        m->m_AudioToggles.push_back(sub);
        return toggle;
    }
    AudioManager* m = nullptr;
};
}  // namespace

TEST_F(AudioUIBindersTest, AnEffectsToggleMutesAndTheOtherEffectsTogglesFollow) {
    // Initialization already ran in SetUp, so SetMuteMusic(true) below also sets the manager's own
    // state.
    engine::PlayerPrefs::SetInt("MutedMusic", 1);
    engine::ui::Toggle* sfxA = AddToggle("SfxA", false);
    engine::ui::Toggle* sfxB = AddToggle("SfxB", false);
    engine::ui::Toggle* music = AddToggle("Music", true);
    m->SetMuteMusic(true);
    m->SetAudioToggles();
    // Frames rounds up 1/60 * 60 - 1e-6 to 1, so exactly one runtime frame passes.
    Frames(1.0 / 60);
    EXPECT_TRUE(music->isOn()) << "on shows muted";
    EXPECT_FALSE(sfxA->isOn());

    sfxA->SetIsOn(true);  // the player switches it
    EXPECT_TRUE(m->MutedSFX());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MutedSFX"), 1);
    EXPECT_TRUE(sfxB->isOn()) << "follows through OnSFXMute";
    EXPECT_TRUE(music->isOn());

    m->ToggleSFX();  // no event: the toggles keep showing the old state
    EXPECT_FALSE(m->MutedSFX());
    EXPECT_TRUE(sfxA->isOn());
    EXPECT_TRUE(sfxB->isOn());

    // Unlike ToggleSFX above, this setter reaches the toggles without another SetAudioToggles.
    m->SetMuteMusic(false);
    EXPECT_FALSE(music->isOn());

    // A destroyed toggle leaves the facade's events.
    engine::Destroy(sfxB->gameObject());
    // The frame lets the destruction finish before the next mute event is raised; sfxB must not be
    // used from here on.
    Frames(1.0 / 60);
    m->SetMuteSFX(true);
    EXPECT_TRUE(sfxA->isOn());
}

TEST_F(AudioUIBindersTest, AButtonPlaysItsClickOnceAtAPitchNearOne) {
    engine::GameObject* go = engine::GameObject::Create("Play");
    auto* button = go->AddComponent<engine::ui::Button>();
    auto* binder = go->AddComponent<AudioSuscribeToUIButton>();
    Frames(1.0 / 60);
    binder->Start();  // starting again must not register twice
    AudioSources* s = AudioSources::Instance();

    ASSERT_TRUE(button->Click());
    // A second registration would run the click handler twice, so the id is counted rather than
    // just looked for.
    EXPECT_EQ(std::count(s->m_SFX_PlayingID.begin(), s->m_SFX_PlayingID.end(), P_SfxID::MAIN_BUTTON_UI), 1);
    EXPECT_FLOAT_EQ(s->m_SFX_Source[0]->pitch(), 1.f);

    // The binder has already started, so these changes take effect only because it reads its
    // fields at the click.
    binder->m_SFXID = P_SfxID::Button_Click;
    binder->m_RandomPitch = true;
    for (int i = 0; i < 8; ++i) {
        // Stopping every voice and ticking frees the first slot, so each click lands in slot 0,
        // where its pitch and id are read. Eight rounds sample the random pitch more than once.
        for (auto* v : s->m_SFX_Source) v->Stop();
        s->SfxOnTick();
        button->Click();
        const float p = s->m_SFX_Source[0]->pitch();
        EXPECT_GE(p, 0.9f);
        EXPECT_LE(p, 1.1f);
        EXPECT_EQ(s->m_SFX_PlayingID[0], P_SfxID::Button_Click);
    }
}
