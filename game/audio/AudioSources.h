#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/audio/AudioIDs.h"

// The audio engine under AudioManager: fixed pools of voices for effects,
// loops and voice lines, and music tracks made of synchronised layers with
// fades, crossfades and end-of-track succession. Everything is scene data
// set up before play; playing a sound only hands a clip to a pooled voice.
class AudioSources : public engine::Component {
public:
    // One sound entry.
    struct AudioUnit {
        bool m_MultipleClips = false;  // effects: one of m_Clips at random; music: one clip per layer
        bool m_UniqueID = false;       // never two at once
        std::shared_ptr<engine::AudioClip> m_Clip;
        // Where m_Clip is read from the first time it is asked for, when it
        // was not read with its scene (asset path; empty once read).
        std::string m_ClipFile;
        std::vector<std::shared_ptr<engine::AudioClip>> m_Clips;  // voice lines: one per language
        float m_Volume = 1;
        bool m_ignoreListenerPause = false;
    };

    // One music track: a stack of layers playing in sync; the first voice is
    // the timing reference.
    class MusicTracks {
    public:
        bool m_IsLoop = true;
        int m_Rounds = 1;
        MusicID m_ToPlayAtFinish = MusicID::None;
        int m_CurrentLayer = 0;
        std::vector<engine::AudioSource*> m_MusicSource;
        std::vector<float> m_MusicVolumeSliders;
        float m_MaxVolume = 1;
        float m_PlayerVolume = 1;  // the player's music setting, over fades and layers
        bool m_FadeToNextTrack = false;
        float m_FadeDuration = 1;
        float m_FadeOffset = 0;
        bool m_ApplyFadeToNewTrack = false;

        void Initialize(bool ignorePause);
        void SetMaxVolume(float v) { m_MaxVolume = v; }
        void SetPlayerVolume(float v);
        void PlayFromLayer(int layer, bool startMuted);
        void PlayAgain(bool fromLayer0);
        void PlayNextLayer();
        void ReturnToPreviousLayer();
        void SetTimeSamples(int n);
        void StopAll();
        void SetMute(bool mute);
        void SetVolumeSliders(float v);
        int GetTimeSample() const;
        float GetTrackTime() const;
        float GetTrackLength() const;
        float GetVolumeForLayer(int layer) const;
        void SetPitch(float pitch);

    private:
        engine::AudioSource* Voice(size_t k) const { return k < m_MusicSource.size() ? m_MusicSource[k] : nullptr; }
        void ApplySlider(size_t k);
        int LastLayer() const { return m_MusicSource.empty() ? 0 : static_cast<int>(m_MusicSource.size()) - 1; }
    };

    static AudioSources* Instance() { return _instance; }

    // Scene data.
    std::vector<AudioUnit> m_Music;       // by MusicID
    std::vector<AudioUnit> m_Sfx;         // by P_SfxID
    std::vector<AudioUnit> m_SfxLoop;     // by P_LoopID
    std::vector<AudioUnit> m_SfxLang;     // by P_VoiceID
    std::vector<MusicTracks> m_MusicTracks;  // by MusicID; at least 3
    std::vector<engine::AudioSource*> m_SFX_Source;
    std::vector<engine::AudioSource*> m_SFX_LoopSource;
    std::vector<engine::AudioSource*> m_SFX_LangSource;

    // State.
    MusicID m_CurrentActiveMusicSource = MusicID::None;
    MusicID m_NextCurrentActiveMusicSource = MusicID::None;
    bool m_IsInFade = false;
    bool m_UsingFadeIn = false;
    bool m_UsingFadeOut = false;
    float m_MasterMusicVolume = 1;
    float m_MasterSfxVolume = 1;
    float m_MasterSfxLoopVolume = 1;
    float m_MasterSfxLangVolume = 1;
    // The player's settings (0..1), multiplied over the masters above, which
    // the game itself moves (fades, the crowd's level in a match).
    float m_PlayerMusicVolume = 1;
    float m_PlayerEffectsVolume = 1;
    float m_FadeDuration = 1;
    float m_CurFadeETA = 0;
    float m_MusicCompletionOffset = 0.29f;
    std::uint8_t m_RoutineToken = 0;  // generation of end-of-track checks; wraps
    std::vector<bool> m_SFX_Available;
    std::vector<bool> m_SFXLang_Available;
    std::vector<P_LoopID> m_LoopSFX_PlayingID;
    std::vector<P_SfxID> m_SFX_PlayingID;
    std::vector<P_VoiceID> m_SFXLang_PlayingID;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void Initialize();
    // Applies at once to what is sounding and to what plays later.
    void SetPlayerVolumes(float music, float effects);

    // Music.
    void MusicSourcesPlay(MusicID id, int initialLayer);
    void MusicSourcesPlayWithFade(MusicID id, int initialLayer);
    void MusicSourcesStopWithFade(MusicID id);
    void MusicSourcesPlayFadeNoSync(MusicID id, bool useFadeIn, bool useFadeOut, int initialLayer, float fadeDuration);
    void MusicSourcesPlayFadeWithSync(MusicID id, bool useFadeIn, bool useFadeOut, int initialLayer, float fadeDuration);
    void MusicSourcesStop();
    void MusicSourcesMute(bool mute);
    void MusicSourcesPlayNextLayer();
    void MusicSourcesReturnToPreviousLayer();
    MusicID GetCurrentMusicID() const;
    float GetTimeToWaitForMusicEnd(MusicID id, MusicSwitchType type);
    float MusicVolume() const { return m_MasterMusicVolume; }
    void MusicVolume(float v);
    bool FadeInProgress() const { return m_IsInFade; }
    float GetFadeLerpValue() const;
    float GetMainClipLength() const;
    float GetNewMainClipLength() const;
    float GetMainMusicTime() const;
    float GetNewMainMusicTime() const;
    float GetNewMainMusicTimeWithOffset() const;
    MusicTracks* Track(MusicID id);
    const MusicTracks* Track(MusicID id) const;

    // Effects.
    void SfxPlay(P_SfxID id, float pitch);
    void SfxOnTick();
    void SfxSourcesMute(bool mute);
    float SfxVolume() const { return m_MasterSfxVolume; }
    void SfxVolume(float v) { m_MasterSfxVolume = v; }
    int GetFreeSFXID();
    bool IsPlayingSFXID(P_SfxID id) const;

    // Loops.
    void LoopSfxPlay(P_LoopID id);
    void LoopSfxStop(P_LoopID id);
    void LoopSFXStopAll();
    void LoopSfxSourcesMute(bool mute);
    float LoopSfxVolume() const { return m_MasterSfxLoopVolume; }
    void LoopSfxVolume(float v) { m_MasterSfxLoopVolume = v; }
    int GetFreeLoopSFXID();
    int GetStopLoopSFXID(P_LoopID id);

    // Voice lines.
    void SfxLangPlay(P_VoiceID id, float pitch);
    void SfxLangOnTick();
    void SfxLangSourcesMute(bool mute);
    float LangSfxVolume() const { return m_MasterSfxLangVolume; }
    void LangSfxVolume(float v) { m_MasterSfxLangVolume = v; }
    int GetFreeLangSFXID();

private:
    void SizeBookkeeping();
    void StartFade(MusicID from, MusicID to);
    void CancelFade(MusicID keep);
    void ScheduleEndCheck(MusicID id, MusicSwitchType type);
    engine::Routine FadeProcess(MusicID from, MusicID to);
    engine::Routine MusicEndCheck(std::uint8_t token, float wait);

    engine::RoutineHandle m_FadeRoutine = 0;
    static inline AudioSources* _instance = nullptr;
};
