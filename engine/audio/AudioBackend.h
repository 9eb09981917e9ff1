#pragma once
// Bookkeeping shared by the audio classes; no OpenAL types leak from here.
#include <vector>

namespace engine {
class AudioSource;
class AudioClip;

namespace audio_backend {
// Registered voices and clips, so closing the device can release their
// OpenAL names and the listener can pause every voice.
std::vector<AudioSource*>& Sources();
std::vector<AudioClip*>& Clips();
void Register(AudioSource* s);
void Unregister(AudioSource* s);
void Register(AudioClip* c);
void Unregister(AudioClip* c);
// Raised while the device is being closed so objects drop their names
// without touching the library again.
void ReleaseAll();
bool ListenerPaused();
}  // namespace audio_backend
}  // namespace engine
