/*
 * Routes the game's audio requests by id to the AudioSources component and keeps the player's own
 * settings. Initialization reads the stored mutes and volumes, pushes them to the sources and
 * starts the tick. Requests look the sources up again each time and do nothing when there are
 * none, while changed settings are still stored. Control also comes back the other way:
 * AudioSources calls MusicHasEnded when a track that does not loop runs out, and the manager
 * starts its follower.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"
#include "game/audio/AudioUIToggleSubscriptor.h"
#include "game/foundation/PrefKeys.h"

namespace {
constexpr const char* kStateSection = "audio";
}

AudioSources* AudioManager::Sources() const { return AudioSources::Instance(); }

void AudioManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    if (!AudioSources::Instance()) AudioSceneData::BuildAudioSources(gameObject());
    // The callback holds this manager, so the section must go before the manager does.
    engine::Automation::AddStateSection(kStateSection, [this] {
        nlohmann::json sfx = nlohmann::json::array(), loops = nlohmann::json::array();
        MusicID music = MusicID::None;
        bool inFade = false;
        int layer = 0;
        float volume = 1, musicGain = 0;
        if (const AudioSources* s = Sources()) {
            music = s->GetCurrentMusicID();
            inFade = s->m_IsInFade;
            volume = s->m_MasterMusicVolume;
            if (const auto* t = s->Track(music)) {
                layer = t->m_CurrentLayer;
                // The gain is what layer 0's voice is really set to, after slider, track maximum
                // and player volume, so it can move during a fade.
                if (!t->m_MusicSource.empty() && t->m_MusicSource[0]) musicGain = t->m_MusicSource[0]->volume();
            }
            for (P_SfxID id : s->m_SFX_PlayingID)
                if (id != P_SfxID::None) sfx.push_back(std::string(ToString(id)));
            for (P_LoopID id : s->m_LoopSFX_PlayingID)
                if (id != P_LoopID::None) loops.push_back(std::string(ToString(id)));
        }
        return nlohmann::json{{"initialized", m_Initialized},
                              {"music", std::string(ToString(music))},
                              {"musicLayer", layer},
                              {"musicVolume", volume},
                              {"musicGain", musicGain},
                              {"playerMusicVolume", m_MusicVolume},
                              {"playerEffectsVolume", m_EffectsVolume},
                              {"inFade", inFade},
                              {"mutedMusic", m_mutedMusic},
                              {"mutedSFX", m_mutedSFX},
                              {"sfxPlaying", sfx},
                              {"loopsPlaying", loops},
                              {"listenerPaused", engine::AudioListener::pause()},
                              {"device", engine::AudioDevice::IsAvailable() ? engine::AudioDevice::DeviceName() : std::string()}};
    });
}

void AudioManager::OnDestroy() {
    // Only an awoken manager gets here, and its Awake added the section.
    engine::Automation::RemoveStateSection(kStateSection);
    SingletonAsComponent<AudioManager>::OnDestroy();
}

void AudioManager::Initialization() {
    // A second call must not get through: it would start a second tick routine and stop the music
    // that is playing.
    if (m_Initialized) return;
    m_Initialized = true;
    // Comes before the stored mutes are applied, because Initialize stops and unmutes all music
    // tracks.
    if (AudioSources* s = Sources()) s->Initialize();
    StartRoutine(TickRoutine());
    for (std::string_view key : {PrefKeys::MutedMusic, PrefKeys::MutedSFX}) {
        if (engine::PlayerPrefs::HasKey(key))
            ENGINE_LOG_DEBUG("has key" + std::to_string(engine::PlayerPrefs::GetInt(key)));
        else
            engine::PlayerPrefs::SetInt(key, 0);
    }
    // Only 1 means muted: anything else a store may hold plays.
    m_mutedMusic = engine::PlayerPrefs::GetInt(PrefKeys::MutedMusic) == 1;
    m_mutedSFX = engine::PlayerPrefs::GetInt(PrefKeys::MutedSFX) == 1;
    if (AudioSources* s = Sources()) s->MusicSourcesMute(m_mutedMusic);
    ApplySfxMute(m_mutedSFX);
    // Volumes are stored as whole percents: 57 gives 0.57, 140 is held to 100 and gives 1, and a
    // missing key gives full volume without being written.
    auto stored = [](std::string_view key) {
        return engine::PlayerPrefs::HasKey(key) ? std::clamp(engine::PlayerPrefs::GetInt(key), 0, 100) / 100.f : 1.f;
    };
    m_MusicVolume = stored(PrefKeys::MusicVolume);
    m_EffectsVolume = stored(PrefKeys::EffectsVolume);
    ApplyPlayerVolumes();
}

void AudioManager::ApplyPlayerVolumes() {
    if (AudioSources* s = Sources()) s->SetPlayerVolumes(m_MusicVolume, m_EffectsVolume);
}

// The value applies unrounded now but is stored as a percent: 0.574 is stored as 57, so the next
// run starts at 0.57.
void AudioManager::SetMusicPlayerVolume(float volume) {
    m_MusicVolume = std::clamp(volume, 0.f, 1.f);
    engine::PlayerPrefs::SetInt(PrefKeys::MusicVolume, static_cast<int>(std::lround(m_MusicVolume * 100)));
    ApplyPlayerVolumes();
}

void AudioManager::SetEffectsPlayerVolume(float volume) {
    m_EffectsVolume = std::clamp(volume, 0.f, 1.f);
    engine::PlayerPrefs::SetInt(PrefKeys::EffectsVolume, static_cast<int>(std::lround(m_EffectsVolume * 100)));
    ApplyPlayerVolumes();
}

// At the default of 0.5 s a finished effect can hold its voice up to half a second longer, which
// also holds back a repeat of a unique effect. The wait is in real time, so voices are still freed
// while the game's time scale is 0.
engine::Routine AudioManager::TickRoutine() {
    for (;;) {
        if (AudioSources* s = Sources()) {
            s->SfxOnTick();
            s->SfxLangOnTick();
        }
        engine::AudioDevice::Poll();
        co_await engine::WaitForSecondsRealtime{m_audioTickFrequency};
    }
}

// Call after Initialization: until then both mute flags hold their default false rather than the
// stored setting.
void AudioManager::SetAudioToggles() {
    for (AudioUIToggleSubscriptor* t : m_AudioToggles)
        if (t) t->InitToggle();
    if (OnMusicMute.HasSubscribers()) OnMusicMute.Invoke(m_mutedMusic);
    if (OnSFXMute.HasSubscribers()) OnSFXMute.Invoke(m_mutedSFX);
}

// Either fade flag leads to a crossfade, where synced starts the new track at the old one's
// position. With both off it is a hard switch, and synced and fadeDuration have no effect. A
// crossfade asked for during a running fade is dropped, whereas a hard switch cancels that fade.
void AudioManager::PlayMusic(MusicID id, bool useFadeIn, bool useFadeOut, bool synced, int initialLayer, float fadeDuration) {
    if (m_AllowDebugOfTracksAndSound) engine::Log::Info("Playing Music: " + std::string(ToString(id)));
    if (id == MusicID::None) {
        engine::Log::Warning("Can't play an undefined type of music!");
        return;
    }
    AudioSources* s = Sources();
    if (!s) return;
    if (useFadeIn || useFadeOut) {
        if (synced)
            s->MusicSourcesPlayFadeWithSync(id, useFadeIn, useFadeOut, initialLayer, fadeDuration);
        else
            s->MusicSourcesPlayFadeNoSync(id, useFadeIn, useFadeOut, initialLayer, fadeDuration);
    } else {
        s->MusicSourcesPlay(id, initialLayer);
    }
}

void AudioManager::PlayMusicFade(MusicID id, int initialLayer) {
    if (m_AllowDebugOfTracksAndSound) engine::Log::Info("Playing Music: " + std::string(ToString(id)));
    if (AudioSources* s = Sources()) s->MusicSourcesPlayWithFade(id, initialLayer);
}

// It is the current track that fades; id only has to name an existing track.
void AudioManager::StopMusicFade(MusicID id) {
    if (m_AllowDebugOfTracksAndSound) engine::Log::Info("Stopping Music: " + std::string(ToString(id)));
    if (AudioSources* s = Sources()) s->MusicSourcesStopWithFade(id);
}

void AudioManager::PlayNextMusicLayer() {
    if (AudioSources* s = Sources()) s->MusicSourcesPlayNextLayer();
}

void AudioManager::StopMusic() {
    if (AudioSources* s = Sources()) s->MusicSourcesStop();
}

MusicID AudioManager::GetCurrentMusicID() {
    const AudioSources* s = Sources();
    return s ? s->GetCurrentMusicID() : MusicID::None;
}

// Called by the end check early enough to leave room for the fade. Menu_Intro, for example, has
// Menu_Loop as follower with a 0.3 s fade and no fade for the new track: Menu_Loop starts at full
// volume while the intro fades out under it. A track whose follower is None just ends.
void AudioManager::MusicHasEnded(MusicID ended) {
    AudioSources* s = Sources();
    if (!s) return;
    const AudioSources::MusicTracks* track = s->Track(ended);
    if (!track || track->m_ToPlayAtFinish == MusicID::None) return;
    if (!track->m_FadeToNextTrack)
        s->MusicSourcesPlay(track->m_ToPlayAtFinish, 0);
    else
        s->MusicSourcesPlayFadeNoSync(track->m_ToPlayAtFinish, track->m_ApplyFadeToNewTrack, true, 0, track->m_FadeDuration);
}

void AudioManager::SetMusicVolume(float volume) {
    if (AudioSources* s = Sources()) s->MusicVolume(volume);
}

// Every track gets the pitch, playing or not, so the layers of one track keep in step and a later
// track starts at the same speed.
void AudioManager::ModifyPlaybackSpd(float pitch) {
    if (AudioSources* s = Sources())
        for (auto& t : s->m_MusicTracks) t.SetPitch(pitch);
}

void AudioManager::PlaySFX(P_SfxID id, float pitch) {
    if (id == P_SfxID::None) return;
    if (m_AllowDebugOfTracksAndSound) engine::Log::Info("Playing SFX: " + std::string(ToString(id)));
    if (AudioSources* s = Sources()) s->SfxPlay(id, pitch);
}

void AudioManager::PlayLoopSFX(P_LoopID id) {
    if (m_AllowDebugOfTracksAndSound) engine::Log::Info("Playing Loop SFX: " + std::string(ToString(id)));
    if (AudioSources* s = Sources()) s->LoopSfxPlay(id);
}

void AudioManager::StopLoopSFX(P_LoopID id) {
    if (AudioSources* s = Sources()) s->LoopSfxStop(id);
}

void AudioManager::StopAllLoopsSFX() {
    if (AudioSources* s = Sources()) s->LoopSFXStopAll();
}

void AudioManager::PlayLangSFX(P_VoiceID id, float pitch) {
    if (m_AllowDebugOfTracksAndSound) engine::Log::Info("Playing Lang SFX: " + std::string(ToString(id)));
    if (AudioSources* s = Sources()) s->SfxLangPlay(id, pitch);
}

void AudioManager::SetSfxVolume(float volume) {
    if (AudioSources* s = Sources()) s->SfxVolume(volume);
}

void AudioManager::SetLoopSfxVolume(float volume) {
    if (AudioSources* s = Sources()) s->LoopSfxVolume(volume);
}

void AudioManager::SetLangSfxVolume(float volume) {
    if (AudioSources* s = Sources()) s->LangSfxVolume(volume);
}

// One setting mutes all three effect pools. It stores nothing and raises no event, so
// Initialization can use it too.
void AudioManager::ApplySfxMute(bool mute) {
    if (AudioSources* s = Sources()) {
        s->SfxSourcesMute(mute);
        s->LoopSfxSourcesMute(mute);
        s->SfxLangSourcesMute(mute);
    }
}

// Stores and raises the event even if the state is the same as before, so a handler that calls
// this again would never end.
void AudioManager::SetMuteMusic(bool muted) {
    if (AudioSources* s = Sources()) s->MusicSourcesMute(muted);
    m_mutedMusic = muted;
    engine::PlayerPrefs::SetInt(PrefKeys::MutedMusic, muted ? 1 : 0);
    OnMusicMute.Invoke(muted);
}

void AudioManager::SetMuteSFX(bool mute) {
    ApplySfxMute(mute);
    m_mutedSFX = mute;
    engine::PlayerPrefs::SetInt(PrefKeys::MutedSFX, mute ? 1 : 0);
    OnSFXMute.Invoke(mute);
}

void AudioManager::ToggleMusic() { ToggleMusicButton(); }

// Tells the new state by its return value and raises no OnMusicMute, unlike SetMuteMusic.
bool AudioManager::ToggleMusicButton() {
    m_mutedMusic = !m_mutedMusic;
    if (AudioSources* s = Sources()) s->MusicSourcesMute(m_mutedMusic);
    engine::PlayerPrefs::SetInt(PrefKeys::MutedMusic, m_mutedMusic ? 1 : 0);
    return m_mutedMusic;
}

void AudioManager::ToggleSFX() { ToggleSFXButton(); }

bool AudioManager::ToggleSFXButton() {
    m_mutedSFX = !m_mutedSFX;
    ApplySfxMute(m_mutedSFX);
    engine::PlayerPrefs::SetInt(PrefKeys::MutedSFX, m_mutedSFX ? 1 : 0);
    return m_mutedSFX;
}

// Works on the listener's volume, so both mute settings and the player's volumes stay as they are.
// Unmuting sets it to 1, not to an earlier value.
void AudioManager::MuteAll(bool mute) { engine::AudioListener::SetVolume(mute ? 0.f : 1.f); }

// Voices set to ignore the listener's pause play on, such as the button click.
void AudioManager::PauseListener(bool pause) { engine::AudioListener::SetPause(pause); }
