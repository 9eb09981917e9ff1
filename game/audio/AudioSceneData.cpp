#include "game/audio/AudioSceneData.h"

#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSceneClips.h"
#include "game/audio/AudioSources.h"
#include "game/flow/SceneNames.h"

namespace AudioSceneData {
namespace {

struct SfxEntry {
    P_SfxID id;
    float volume;
    bool unique;               // one at a time: bells and the powerup blast only get louder when stacked
    bool ignoreListenerPause;  // UI clicks still answer while the game is paused
    bool matchOnly;            // only the match scene plays it: read when it first plays there
};

// Every clip is brought to its loudness when generated (tools/sfxgen), so
// the volumes here only trim.
constexpr std::array<SfxEntry, kSfxIDCount> kSfx{{
    {P_SfxID::Button_Click, 1.0f, false, true, false},
    {P_SfxID::Match3_Element_Selected, 0.9f, false, false, true},
    {P_SfxID::Match3_Elements, 1.0f, false, false, true},
    {P_SfxID::Match3_Powerup_Selected, 1.0f, false, false, true},
    {P_SfxID::Match3_Powerup, 1.0f, true, false, true},
    {P_SfxID::Hit_Stomp, 1.0f, false, false, true},
    {P_SfxID::Hit_Buttsquash, 1.0f, false, false, true},
    {P_SfxID::Hit_Headbutt, 1.0f, false, false, true},
    {P_SfxID::Hit_Lemon, 1.0f, false, false, true},
    {P_SfxID::Hit_Mango, 1.0f, false, false, true},
    {P_SfxID::Hit_Guava, 1.0f, false, false, true},
    {P_SfxID::Hit_Pnple, 1.0f, false, false, true},
    {P_SfxID::Hit_Hurt, 1.0f, false, false, true},
    {P_SfxID::Game_Start_Bell, 1.0f, true, false, true},
    {P_SfxID::Next_Round_Bell, 1.0f, true, false, true},
    {P_SfxID::MAIN_BUTTON_UI, 1.0f, false, true, false},
}};

struct TrackEntry {
    MusicID id;
    int layers;          // one clip per layer, all the same length
    bool loop;           // the track and its voices loop
    int rounds;
    MusicID next;        // what follows when it ends
    bool fadeToNext;
    float fadeDuration;
    float fadeOffset;
    bool applyFadeToNew;
};

// Menu_Intro plays once and crossfades into Menu_Loop. Its clip rings on
// for fade + completion margin (0.3 + 0.29 s) after its last bar, so the
// hand-over lands Menu_Loop's first beat where the intro's fifth bar would be
// (see kIntroTail in tools/sfxgen/Music.h). The loops play until replaced.
constexpr std::array<TrackEntry, kMusicIDCount> kTracks{{
    {MusicID::Menu_Intro, 1, false, 1, MusicID::Menu_Loop, true, 0.3f, 0.0f, false},
    {MusicID::Menu_Loop, 3, true, 1, MusicID::None, false, 1.0f, 0.0f, false},
    {MusicID::Game_Loop, 3, true, 1, MusicID::None, false, 1.0f, 0.0f, false},
}};

// The app pauses the listener while it is in the background: music holds too.
constexpr bool kMusicIgnoresListenerPause = false;
constexpr float kMusicVolume = 0.8f;
constexpr float kCrowdVolume = 1.0f;  // the match start sets the loop master to 0.2

engine::AudioSource* NewVoice(engine::GameObject* parent, std::string name, bool loop) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name), parent);
    auto* v = go->AddComponent<engine::AudioSource>();
    v->SetLoop(loop);
    return v;
}

}  // namespace

std::string SfxClipPath(P_SfxID id) { return "audio/sfx/" + std::string(ToString(id)) + ".wav"; }
std::string LoopClipPath(P_LoopID id) { return "audio/loops/" + std::string(ToString(id)) + ".ogg"; }

std::string MusicClipPath(MusicID id, int layer) {
    const TrackEntry& t = kTracks[static_cast<size_t>(id)];
    if (t.layers == 1) return "audio/music/" + std::string(ToString(id)) + ".ogg";
    return "audio/music/" + std::string(ToString(id)) + "_L" + std::to_string(layer) + ".ogg";
}

void LoadSceneClips(AudioSources& sources, std::string_view scene) {
    if (sources.m_Sfx.size() < kSfx.size()) return;
    const bool match = scene == SceneNames::kGameplay;
    for (const SfxEntry& e : kSfx) {
        AudioSources::AudioUnit& u = sources.m_Sfx[static_cast<size_t>(e.id)];
        if (u.m_Clip) continue;
        // The match's sounds are read as they first play (a tenth of a
        // millisecond each): a match's start holds none it does not play.
        if (!e.matchOnly)
            u.m_Clip = engine::AudioClip::Load(SfxClipPath(e.id));
        else if (match && u.m_ClipFile.empty())
            u.m_ClipFile = SfxClipPath(e.id);
    }
}

AudioSources* BuildAudioSources(engine::GameObject* host) {
    auto* s = host->AddComponent<AudioSources>();
    host->AddComponent<AudioSceneClips>();

    s->m_Sfx.resize(kSfxIDCount);
    for (const SfxEntry& e : kSfx) {
        AudioSources::AudioUnit& u = s->m_Sfx[static_cast<size_t>(e.id)];
        u.m_Volume = e.volume;
        u.m_UniqueID = e.unique;
        u.m_ignoreListenerPause = e.ignoreListenerPause;
    }

    s->m_SfxLoop.resize(kLoopIDCount);
    s->m_SfxLoop[0].m_Clip = engine::AudioClip::Load(LoopClipPath(P_LoopID::Background_Shouts_Loop));
    s->m_SfxLoop[0].m_Volume = kCrowdVolume;

    s->m_SfxLang.resize(kVoiceIDCount);  // no voice lines yet

    s->m_Music.resize(kMusicIDCount);
    s->m_MusicTracks.resize(kMusicIDCount);
    for (const TrackEntry& e : kTracks) {
        const size_t i = static_cast<size_t>(e.id);
        AudioSources::AudioUnit& u = s->m_Music[i];
        u.m_Volume = kMusicVolume;
        u.m_ignoreListenerPause = kMusicIgnoresListenerPause;
        u.m_MultipleClips = e.layers > 1;
        if (e.layers > 1) {
            for (int k = 0; k < e.layers; ++k) {
                std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(MusicClipPath(e.id, k));
                // A layer of another length would drift off the others at every loop.
                if (clip && k > 0 && u.m_Clips[0] && clip->samples() != u.m_Clips[0]->samples()) {
                    engine::Log::Error("Audio: " + MusicClipPath(e.id, k) + " is " + std::to_string(clip->samples()) + " frames long, its first layer " +
                                       std::to_string(u.m_Clips[0]->samples()) + "; that layer stays silent");
                    clip = nullptr;
                }
                u.m_Clips.push_back(std::move(clip));
            }
        } else {
            u.m_Clip = engine::AudioClip::Load(MusicClipPath(e.id, 0));
        }

        AudioSources::MusicTracks& t = s->m_MusicTracks[i];
        t.m_IsLoop = e.loop;
        t.m_Rounds = e.rounds;
        t.m_ToPlayAtFinish = e.next;
        t.m_FadeToNextTrack = e.fadeToNext;
        t.m_FadeDuration = e.fadeDuration;
        t.m_FadeOffset = e.fadeOffset;
        t.m_ApplyFadeToNewTrack = e.applyFadeToNew;
        for (int k = 0; k < e.layers; ++k)
            t.m_MusicSource.push_back(NewVoice(host, "Music " + std::string(ToString(e.id)) + " L" + std::to_string(k), e.loop));
    }

    for (int i = 0; i < kSfxVoices; ++i) s->m_SFX_Source.push_back(NewVoice(host, "SFX Voice " + std::to_string(i), false));
    for (int i = 0; i < kLoopVoices; ++i) s->m_SFX_LoopSource.push_back(NewVoice(host, "Loop Voice " + std::to_string(i), true));
    for (int i = 0; i < kLangVoices; ++i) s->m_SFX_LangSource.push_back(NewVoice(host, "Lang Voice " + std::to_string(i), false));
    // Made inside a running scene (the match built directly): that scene's clips now.
    LoadSceneClips(*s, engine::SceneManager::GetActiveScene().name);
    return s;
}

AudioManager* CreateAudioObject() {
    engine::GameObject* go = engine::GameObject::Create("AudioManager");
    BuildAudioSources(go);
    return go->AddComponent<AudioManager>();
}

}  // namespace AudioSceneData
