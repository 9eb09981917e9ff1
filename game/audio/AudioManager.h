#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/audio/AudioIDs.h"
#include "game/foundation/SingletonAsComponent.h"

class AudioSources;
class AudioUIToggleSubscriptor;

// The audio facade every other part calls: music, effects, loops and voice
// lines by id, the two stored mute settings and their change events, and the
// tick that frees finished voices. Lives for the whole run.
class AudioManager : public SingletonAsComponent<AudioManager> {
public:
    // Raised with the new mute state.
    using OnMuteStateChanged = engine::Event<bool>;

    static AudioManager* Instance() { return GetInstance(); }

    bool m_AllowDebugOfTracksAndSound = false;  // log every play request
    float m_audioTickFrequency = 0.5f;
    bool m_mutedMusic = false;
    bool m_mutedSFX = false;
    bool m_Initialized = false;
    std::vector<AudioUIToggleSubscriptor*> m_AudioToggles;  // scene data
    OnMuteStateChanged OnMusicMute;
    OnMuteStateChanged OnSFXMute;

    // Marks the object to survive scene loads and, when no AudioSources was
    // set up in the scene, builds the standard one on this object.
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void Initialization();
    void SetAudioToggles();

    void PlayMusic(MusicID id, bool useFadeIn, bool useFadeOut, bool synced, int initialLayer, float fadeDuration);
    void PlayMusicFade(MusicID id, int initialLayer);
    void StopMusicFade(MusicID id);
    void PlayNextMusicLayer();
    void StopMusic();
    MusicID GetCurrentMusicID();
    void MusicHasEnded(MusicID ended);
    void SetMusicVolume(float volume);
    void ModifyPlaybackSpd(float pitch);

    void PlaySFX(P_SfxID id, float pitch);
    void PlayLoopSFX(P_LoopID id);
    void StopLoopSFX(P_LoopID id);
    void StopAllLoopsSFX();
    void PlayLangSFX(P_VoiceID id, float pitch);
    void SetSfxVolume(float volume);
    void SetLoopSfxVolume(float volume);
    void SetLangSfxVolume(float volume);
    void GenericButtonSFX() {}
    void GenericBuySFX() {}

    // The player's volumes (0..1): applied at once and stored. Muting stays
    // apart: a muted bus is silent whatever its volume.
    float MusicVolume() const { return m_MusicVolume; }
    float EffectsVolume() const { return m_EffectsVolume; }
    void SetMusicPlayerVolume(float volume);
    void SetEffectsPlayerVolume(float volume);

    bool MutedMusic() const { return m_mutedMusic; }
    bool MutedSFX() const { return m_mutedSFX; }
    void SetMuteMusic(bool muted);
    void SetMuteSFX(bool mute);
    void ToggleMusic();
    bool ToggleMusicButton();
    void ToggleSFX();
    bool ToggleSFXButton();
    void MuteAll(bool mute);
    void PauseListener(bool pause);

private:
    float m_MusicVolume = 1;
    float m_EffectsVolume = 1;
    AudioSources* Sources() const;
    void ApplyPlayerVolumes();
    void ApplySfxMute(bool mute);
    engine::Routine TickRoutine();
};
