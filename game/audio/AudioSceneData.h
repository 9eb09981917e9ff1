#pragma once
#include <string>
#include <string_view>

#include "game/audio/AudioIDs.h"

namespace engine {
class GameObject;
}
class AudioManager;
class AudioSources;

// The audio scene data in one place: which clip every id plays, the voice
// pools, and the track settings (layers, looping, succession, fades).
namespace AudioSceneData {

inline constexpr int kSfxVoices = 12;
inline constexpr int kLoopVoices = 2;
inline constexpr int kLangVoices = 2;

// Asset path of an id's clip ("audio/sfx/Hit_Stomp.wav"); music gives layer k.
std::string SfxClipPath(P_SfxID id);
std::string LoopClipPath(P_LoopID id);
std::string MusicClipPath(MusicID id, int layer);

// Sets up an AudioSources on `host` with its voices as child objects, the
// music and loops (streamed) and the effects every scene plays; the match's
// effects follow when the match scene starts (AudioSceneClips). Used when
// the facade finds none in the scene.
AudioSources* BuildAudioSources(engine::GameObject* host);

// Loads the effect clips `scene` plays that are not loaded yet.
void LoadSceneClips(AudioSources& sources, std::string_view scene);

// The persistent "AudioManager" object of the first scene: AudioSources,
// then the facade. Initialization is still the caller's.
AudioManager* CreateAudioObject();

}  // namespace AudioSceneData
