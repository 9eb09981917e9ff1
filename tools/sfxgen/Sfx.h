#pragma once
#include <string>
#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace sfx {

// One effect: the file stem is the game's id name.
struct EffectDef {
    std::string name;
    Mono (*render)();
    double loudness;  // target short-term loudness, dB
};

const std::vector<EffectDef>& Effects();

// The crowd bed under a match, a seamless stereo loop.
Stereo RenderCrowdLoop();

}  // namespace sfx
