#pragma once
#include <memory>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Component.h"

namespace engine {

namespace audio_backend {
void ReleaseAll();
}

// A voice: plays one clip at a time, non-positional; a streamed clip plays
// through the voice's own AudioStream. Disabling the component stops it.
// While the listener is paused a voice that does not ignore the pause holds
// its place and still counts as playing.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
    // Stops the voice first, as a new clip cannot replace a sounding one.
    void SetClip(std::shared_ptr<AudioClip> clip);

    float volume() const { return m_Volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const { return m_Pitch; }
    void SetPitch(float pitch);    // playback rate; 1 is the clip's own pitch
    bool loop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool mute() const { return m_Mute; }
    void SetMute(bool mute);
    bool ignoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore);

    // From the start, or from a position set while stopped.
    void Play();
    void Stop();
    bool isPlaying() const;

    // Play position, in seconds and in sample frames of the clip.
    float time() const;
    int timeSamples() const;
    void SetTime(float seconds);
    // Wraps into the clip, so a position taken from a longer clip stays valid.
    void SetTimeSamples(int samples);

    // Starts every voice in the same mixer update: layers stay in sync.
    static void PlayTogether(std::span<AudioSource* const> voices);
    // Moves every voice to `samples` (wrapped into each clip) in one mixer
    // update; playing voices go on from there together.
    static void SetTimeSamplesTogether(std::span<AudioSource* const> voices, int samples);

    // Streamed voices asked to play wait for StartDeferred, the next frame's
    // start, instead of opening their decoders and decoding their first
    // buffer in the frame that asked (a group together, so layers stay in
    // sync); meanwhile they count as playing, as a voice held by a paused
    // listener does. Main thread. The browser build sets it: a scene's music
    // then costs its first picture nothing.
    static void SetDeferStreamStarts(bool defer);
    static void StartDeferred();

    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    // Holds the voices for StartDeferred when that is on and one of them is
    // streamed; false when they are to start now.
    static bool Defer(std::span<AudioSource* const> voices);
    // PlayTogether, never deferred.
    static void PlayTogetherNow(std::span<AudioSource* const> voices);
    friend class AudioListener;
    friend void audio_backend::ReleaseAll();
    void ApplyGain();
    void BeginPlayback();
    void HoldForListener();
    void ResumeFromListener();
    bool Playable() const;
    bool Streamed() const { return m_Clip && m_Clip->streamed(); }
    AudioStream* OpenStream();
    int Wrap(int samples) const;

    std::shared_ptr<AudioClip> m_Clip;
    std::unique_ptr<AudioStream> m_Stream;  // a streamed clip's, from its first play
    bool m_StreamFailed = false;            // this clip's decoder would not open
    unsigned m_Source = 0;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_IgnoreListenerPause = false;
    bool m_HeldByListener = false;  // would play, but the listener is paused
    int m_PendingSamples = -1;       // position to start from while not playing
    bool m_StartDeferred = false;    // held until StartDeferred
};

}  // namespace engine
