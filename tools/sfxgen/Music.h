#pragma once
#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace sfx {

// Time the intro rings on after its last bar. The game's scene data crossfades
// into Menu_Loop (fade 0.3 s, offset 0) ahead of the clip's end by that fade
// plus the 0.29 s completion margin: the loop's first beat then lands right
// where the intro's fifth bar would start.
constexpr double kIntroTail = 0.29 + 0.3;

// Three synchronised layers each, all of the same length.
std::vector<Stereo> RenderGameLoop();
std::vector<Stereo> RenderMenuLoop();
// One clip: four bars of fanfare plus kIntroTail.
Stereo RenderMenuIntro();

}  // namespace sfx
