#pragma once

namespace engine {

// The one listener: a global volume over every voice and a pause that holds
// every voice except those marked to ignore it.
class AudioListener {
public:
    static float volume();
    static void SetVolume(float volume);
    static bool pause();
    static void SetPause(bool pause);
};

}  // namespace engine
