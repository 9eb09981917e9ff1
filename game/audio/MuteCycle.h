#pragma once
#include <cstdint>

class AudioManager;

// The one mute button of the title, the map and the match: each press moves
// sound and music -> music muted -> everything muted -> back, and the
// button's picture shows where it is.
namespace mutecycle {

// The state the stored mute settings stand for (0, 1 or 2); 0 without audio.
std::int32_t StateOf(const AudioManager* audio);
// The state after `state`, applied to `audio` when there is one.
std::int32_t Advance(std::int32_t state, AudioManager* audio);
// The button's sprite for a state; an unknown state shows the first.
const char* SpriteName(std::int32_t state);

}  // namespace mutecycle
