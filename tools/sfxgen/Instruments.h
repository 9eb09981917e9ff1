#pragma once
// The instrument voices the music and the effects are played with. Each call
// renders one note as a mono buffer that starts at its attack.
#include <cstdint>
#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace sfx {

// Drums and percussion.
Mono Kick(float vel, uint64_t seed, double punch = 1.0);
Mono Snare(float vel, uint64_t seed);
Mono Rim(float vel, uint64_t seed);
Mono Clap(float vel, uint64_t seed);
Mono HatClosed(float vel, uint64_t seed);
Mono HatOpen(float vel, uint64_t seed);
Mono Shaker(float vel, uint64_t seed);
Mono Guiro(float vel, uint64_t seed);
Mono Cowbell(float vel);
Mono Conga(float vel, bool high, bool slap, uint64_t seed);
Mono Timbale(float vel, double hz, uint64_t seed);
Mono Crash(float vel, uint64_t seed);
Mono Timpani(double midi, float vel, uint64_t seed);

// Pitched instruments; `dur` is the held length in seconds.
Mono Bass(double midi, double dur, float vel);
Mono Guitar(double midi, double dur, float vel, uint64_t seed, float brightness = 0.5f, float sustain = 0.996f);
Mono Marimba(double midi, float vel, uint64_t seed);
Mono Trumpet(double midi, double dur, float vel, uint64_t seed);
Mono Trombone(double midi, double dur, float vel, uint64_t seed);
Mono Accordion(double midi, double dur, float vel);
Mono Whistle(double midi, double dur, float vel, uint64_t seed);
Mono Glock(double midi, float vel);

// A struck dome bell: `hz` fundamental, `ring` seconds to -60 dB.
Mono Bell(double hz, float vel, double ring, uint64_t seed);

// A voice through vowel formants. The pitch and the vowel move along their
// key points (time in seconds, value); vowels: 'a' 'e' 'i' 'o' 'u'.
struct VoicePoint {
    double t;
    double value;
};
struct VoiceShape {
    std::vector<VoicePoint> pitch;   // Hz
    std::vector<VoicePoint> vowel;   // index into "aeiou" (fractions blend)
    std::vector<VoicePoint> amp;     // 0..1
    double breath = 0.15;            // aspiration noise mix
    double growl = 0.0;              // rough amplitude modulation
    double formantShift = 1.0;       // >1 for smaller, brighter voices
    double jitter = 0.01;
};
Mono Voice(const VoiceShape& shape, uint64_t seed);
double PointsAt(const std::vector<VoicePoint>& pts, double t);

}  // namespace sfx
