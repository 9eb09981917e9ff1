#include "tools/sfxgen/Sfx.h"

#include <algorithm>
#include <cmath>

#include "tools/sfxgen/Instruments.h"

namespace sfx {
namespace {

// A low thud whose pitch falls from `from` to `to` Hz: the weight of a body.
Mono Thump(double from, double to, double fall, double t60, double len) {
    Mono out(Samples(len));
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = to + (from - to) * std::exp(-t / fall);
        ph += kTwoPi * f / kRate;
        out[i] = SoftClip(2.2f * static_cast<float>(std::sin(ph)) * Decay(t, t60));
    }
    return out;
}

Mono FilteredNoise(double len, uint64_t seed, double lo, double hi, double t60, double attack = 0.0005) {
    Rng rng(seed);
    Mono out(Samples(len));
    Biquad hp, lp;
    hp.HighPass(lo);
    lp.LowPass(hi);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float env = t < attack ? static_cast<float>(t / attack) : Decay(t - attack, t60);
        out[i] = lp.Process(hp.Process(rng.Bipolar())) * env;
    }
    return out;
}

Mono ButtonClick() {
    Mono out(Samples(0.09));
    MixInto(out, FilteredNoise(0.02, 11, 1500, 9000, 0.004), 0, 0.6f);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] += static_cast<float>(0.6 * std::sin(kTwoPi * 2350 * t) * Decay(t, 0.03) + 0.4 * std::sin(kTwoPi * 1180 * t) * Decay(t, 0.05));
    }
    EdgeFades(out, 0.0002, 0.01);
    return out;
}

// The main UI button: a round "bloop" that rises, with a soft tick on top.
Mono MainButtonUi() {
    Mono out(Samples(0.22));
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 420 + 520 * (1 - std::exp(-t / 0.025));
        ph += kTwoPi * f / kRate;
        float env = (t < 0.004 ? static_cast<float>(t / 0.004) : 1.f) * Decay(t, 0.16);
        out[i] = static_cast<float>(std::sin(ph) + 0.25 * std::sin(2 * ph)) * env * 0.8f;
    }
    MixInto(out, FilteredNoise(0.02, 15, 2500, 8000, 0.005), 0, 0.15f);
    EdgeFades(out, 0.0002, 0.02);
    return out;
}

// A bright mallet blip on C5: the chain rises on it note by note, so it has
// a clear fundamental and nothing that grates when pitched up an octave.
Mono ElementSelected() {
    const double hz = MidiHz(72);
    Mono out(Samples(0.34));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * hz * t) * Decay(t, 0.3) + 0.3 * std::sin(kTwoPi * 2 * hz * t) * Decay(t, 0.12) +
                                    0.12 * std::sin(kTwoPi * 4 * hz * t) * Decay(t, 0.05));
    }
    MixInto(out, FilteredNoise(0.01, 21, 2000, 7000, 0.003), 0, 0.2f);
    EdgeFades(out, 0.0003, 0.03);
    return out;
}

// A resolved chain: a glittering run up a C major arpeggio over a soft pop.
Mono ElementsResolved() {
    Mono out(Samples(0.95));
    static constexpr int kRun[5] = {84, 88, 91, 96, 100};
    for (int k = 0; k < 5; ++k) MixInto(out, Glock(kRun[k], 0.45f + 0.05f * k), 0.04 * k, 0.8f);
    Rng rng(23);
    Biquad bp;
    for (size_t i = 0; i < Samples(0.18); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) bp.BandPass(4500 * std::exp(-t / 0.08) + 600, 2);
        out[i] += bp.Process(rng.Bipolar()) * Decay(t, 0.12) * 0.7f;
    }
    MixInto(out, Thump(300, 120, 0.02, 0.12, 0.15), 0, 0.35f);
    EdgeFades(out, 0.0003, 0.1);
    return out;
}

// A powerup joins the chain: a rising zap with a shimmering top.
Mono PowerupSelected() {
    Mono out(Samples(0.42));
    SawOsc a, b;
    Biquad lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 300 * std::pow(4.0, std::min(1.0, t / 0.22));
        if (i % 16 == 0) lp.LowPass(f * 3 + 400, 3);
        const double trem = 0.75 + 0.25 * std::sin(kTwoPi * 28 * t);
        float env = Ar(t, 0.01, 0.26, 0.14);
        out[i] = lp.Process(0.5f * a.Next(f) + 0.5f * b.Next(f * 1.012)) * static_cast<float>(trem) * env * 0.7f;
    }
    MixInto(out, Glock(96, 0.5f), 0.2, 0.5f);
    EdgeFades(out, 0.0005, 0.03);
    return out;
}

// Live powerups fire: a whoosh into a boom, sparks falling after it.
Mono PowerupFire() {
    Mono out(Samples(1.25));
    Rng rng(41);
    Biquad bp;
    for (size_t i = 0; i < Samples(0.32); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) bp.BandPass(300 * std::pow(16.0, t / 0.3), 1.5);
        out[i] += bp.Process(rng.Bipolar()) * static_cast<float>(std::min(1.0, t / 0.28)) * 0.9f;
    }
    MixInto(out, Thump(160, 42, 0.05, 0.7, 0.8), 0.27, 0.9f);
    MixInto(out, FilteredNoise(0.9, 43, 60, 2200, 0.45), 0.27, 0.6f);
    static constexpr int kSparks[6] = {103, 98, 100, 94, 96, 91};
    for (int k = 0; k < 6; ++k) MixInto(out, Glock(kSparks[k], 0.35f - 0.03f * k), 0.36 + 0.09 * k, 0.6f);
    EdgeFades(out, 0.0005, 0.15);
    return out;
}

// A stomp: a heavy body landing on the canvas.
Mono HitStomp() {
    Mono out(Samples(0.75));
    MixInto(out, Thump(120, 38, 0.04, 0.55, 0.75), 0, 1.0f);
    MixInto(out, FilteredNoise(0.4, 51, 40, 400, 0.22), 0, 0.9f);
    MixInto(out, FilteredNoise(0.1, 52, 900, 3500, 0.05), 0, 0.5f);
    MixInto(out, Kick(0.8f, 53, 1.2), 0.003, 0.5f);
    for (float& v : out) v = SoftClip(1.2f * v);
    EdgeFades(out, 0.0003, 0.1);
    return out;
}

// A butt-squash: a thump, a squelch and a comic wobble.
Mono HitButtsquash() {
    Mono out(Samples(0.8));
    MixInto(out, Thump(95, 44, 0.06, 0.45, 0.7), 0, 0.9f);
    Rng rng(61);
    Biquad bp;
    for (size_t i = 0; i < Samples(0.26); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) bp.BandPass(1600 * std::exp(-t / 0.09) + 350, 4);
        out[i] += bp.Process(rng.Bipolar()) * Decay(t, 0.22) * 1.3f;
    }
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        ph += kTwoPi * 190 * (1 + 0.12 * std::sin(kTwoPi * 11 * t)) / kRate;
        out[i] += static_cast<float>(std::sin(ph)) * Ar(t, 0.04, 0.15, 0.5) * 0.25f;
    }
    for (float& v : out) v = SoftClip(1.2f * v);
    EdgeFades(out, 0.0003, 0.1);
    return out;
}

// A headbutt: a hollow knock on a hard head, a thud, and a little ring.
Mono HitHeadbutt() {
    Mono out(Samples(0.7));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(0.8 * std::sin(kTwoPi * 520 * t) * Decay(t, 0.13) + 0.45 * std::sin(kTwoPi * 1316 * t) * Decay(t, 0.06) +
                                    0.12 * std::sin(kTwoPi * 2890 * t) * Decay(t, 0.45));
    }
    MixInto(out, Thump(140, 55, 0.03, 0.35, 0.5), 0, 0.8f);
    MixInto(out, FilteredNoise(0.03, 71, 1500, 8000, 0.008), 0, 0.6f);
    for (float& v : out) v = SoftClip(1.1f * v);
    EdgeFades(out, 0.0003, 0.1);
    return out;
}

VoiceShape Shout(double f0Start, double f0Peak, double f0End, std::vector<VoicePoint> vowel, double len, double growl, double shift) {
    VoiceShape v;
    v.pitch = {{0, f0Start}, {len * 0.25, f0Peak}, {len, f0End}};
    v.vowel = std::move(vowel);
    v.amp = {{0, 0}, {0.025, 0.5}, {0.06, 1}, {len * 0.6, 0.8}, {len, 0}};
    v.breath = 0.12;
    v.growl = growl;
    v.formantShift = shift;
    return v;
}

// The four fighter voices: one short battle cry each.
Mono HitLemon() {  // "hah!"
    VoiceShape v = Shout(165, 200, 140, {{0, 0}, {0.4, 0}}, 0.38, 0.15, 1.0);
    v.breath = 0.35;
    v.amp = {{0, 0}, {0.03, 0.5}, {0.07, 1}, {0.22, 0.8}, {0.38, 0}};
    return Voice(v, 81);
}
Mono HitMango() {  // "hoo-ah!"
    VoiceShape v = Shout(120, 150, 105, {{0, 4}, {0.12, 4}, {0.22, 0}, {0.45, 0}}, 0.45, 0.3, 0.95);
    return Voice(v, 82);
}
Mono HitGuava() {  // "yah!"
    VoiceShape v = Shout(220, 265, 175, {{0, 2}, {0.07, 2}, {0.14, 0}, {0.4, 0}}, 0.4, 0.05, 1.12);
    return Voice(v, 83);
}
Mono HitPnple() {  // "hey-yah!"
    VoiceShape v = Shout(150, 185, 130, {{0, 1}, {0.12, 1}, {0.18, 2}, {0.24, 0}, {0.5, 0}}, 0.5, 0.4, 1.0);
    v.amp = {{0, 0}, {0.03, 0.8}, {0.13, 0.9}, {0.18, 0.5}, {0.24, 1}, {0.38, 0.8}, {0.5, 0}};
    return Voice(v, 84);
}
Mono HitHurt() {  // "ugh": low, falling, breathy
    VoiceShape v;
    v.pitch = {{0, 150}, {0.08, 135}, {0.45, 85}};
    v.vowel = {{0, 3}, {0.2, 3.6}, {0.45, 4}};
    v.amp = {{0, 0}, {0.02, 0.9}, {0.08, 1}, {0.3, 0.6}, {0.45, 0}};
    v.breath = 0.3;
    v.growl = 0.5;
    v.jitter = 0.03;
    return Voice(v, 85);
}

// The ring bell: three quick strikes of a bright dome bell.
Mono StartBell() {
    Mono out(Samples(3.2));
    for (int k = 0; k < 3; ++k) MixInto(out, Bell(880, 1.0f - 0.1f * k, 2.6, 91 + static_cast<uint64_t>(k)), 0.2 * k, 0.8f);
    EdgeFades(out, 0.0002, 0.3);
    return out;
}

// The boss round: two heavy strikes of a bigger bell over a low gong swell.
Mono NextRoundBell() {
    Mono out(Samples(3.8));
    MixInto(out, Bell(622, 1.0f, 3.2, 95), 0, 0.9f);
    MixInto(out, Bell(622, 0.9f, 3.2, 96), 0.42, 0.9f);
    Mono gong(Samples(3.4));
    static constexpr double kGong[5][3] = {{1.0, 1.0, 3.0}, {1.52, 0.6, 2.2}, {2.31, 0.4, 1.6}, {2.94, 0.3, 1.1}, {4.1, 0.2, 0.7}};
    for (size_t i = 0; i < gong.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        for (const auto& p : kGong) s += p[1] * std::sin(kTwoPi * 98 * p[0] * t) * Decay(t, p[2]);
        gong[i] = static_cast<float>(s) * static_cast<float>(std::min(1.0, t / 0.06));
    }
    MixInto(out, gong, 0, 0.45f);
    EdgeFades(out, 0.0002, 0.3);
    return out;
}

}  // namespace

const std::vector<EffectDef>& Effects() {
    // Loudness targets: strikes and bells lead, the chain blip that repeats
    // many times a second sits lower, UI ticks lowest.
    static const std::vector<EffectDef> kEffects{
        {"Button_Click", ButtonClick, -20},
        {"Match3_Element_Selected", ElementSelected, -19},
        {"Match3_Elements", ElementsResolved, -17},
        {"Match3_Powerup_Selected", PowerupSelected, -17},
        {"Match3_Powerup", PowerupFire, -15},
        {"Hit_Stomp", HitStomp, -14},
        {"Hit_Buttsquash", HitButtsquash, -14},
        {"Hit_Headbutt", HitHeadbutt, -14},
        {"Hit_Lemon", HitLemon, -16},
        {"Hit_Mango", HitMango, -16},
        {"Hit_Guava", HitGuava, -16},
        {"Hit_Pnple", HitPnple, -16},
        {"Hit_Hurt", HitHurt, -16},
        {"Game_Start_Bell", StartBell, -15},
        {"Next_Round_Bell", NextRoundBell, -15},
        {"MAIN_BUTTON_UI", MainButtonUi, -19},
    };
    return kEffects;
}

// The crowd: babbling voices, swells of cheering, whistles and claps in a
// big room. Everything is mixed with wrap-around so the loop has no seam.
Stereo RenderCrowdLoop() {
    constexpr double kLen = 12.0;
    Rng rng(0xC40D);
    Stereo out(Samples(kLen));
    Mono send(out.size(), 0.f);
    auto put = [&](const Mono& m, double t, float gain, float pan, float wet) {
        MixInto(out, m, t, gain, pan, true);
        long long pos = std::llround(t * kRate);
        const long long n = static_cast<long long>(send.size());
        for (size_t i = 0; i < m.size(); ++i, ++pos) send[static_cast<size_t>(((pos % n) + n) % n)] += m[i] * gain * wet;
    };
    // Babble: each voice talks for a few seconds in syllables of random vowels.
    for (int v = 0; v < 26; ++v) {
        VoiceShape s;
        const double len = rng.Range(3.0f, 7.0f);
        const bool high = rng.Uniform() < 0.35f;
        double f0 = high ? rng.Range(190, 260) : rng.Range(100, 160);
        s.formantShift = high ? 1.15 : 1.0;
        s.breath = 0.25;
        s.jitter = 0.02;
        double t = 0;
        s.amp.push_back({0, 0});
        while (t < len - 0.3) {
            const double syl = rng.Range(0.1f, 0.3f);
            s.vowel.push_back({t, static_cast<double>(rng.Int(5))});
            s.pitch.push_back({t, f0 * rng.Range(0.9f, 1.15f)});
            s.amp.push_back({t + syl * 0.3, rng.Range(0.4f, 1.0f)});
            s.amp.push_back({t + syl, rng.Range(0.05f, 0.3f)});
            t += syl;
        }
        s.amp.push_back({len, 0});
        put(Voice(s, 1000 + static_cast<uint64_t>(v)), rng.Range(0, static_cast<float>(kLen)), 0.045f, rng.Range(-0.9f, 0.9f), 0.6f);
    }
    // Cheering swells: a dozen voices rise on one vowel together.
    static constexpr double kSwells[3] = {1.2, 5.6, 9.3};
    for (double at : kSwells) {
        const int vowel = rng.Uniform() < 0.5f ? 3 : 1;
        for (int v = 0; v < 12; ++v) {
            VoiceShape s;
            const bool high = v % 3 == 0;
            const double f0 = high ? rng.Range(230, 300) : rng.Range(130, 190);
            s.formantShift = high ? 1.15 : 1.0;
            s.pitch = {{0, f0}, {0.5, f0 * 1.25}, {1.6, f0 * 1.05}};
            s.vowel = {{0, static_cast<double>(vowel)}, {1.6, static_cast<double>(vowel)}};
            s.amp = {{0, 0}, {0.35, 1}, {0.8, 0.7}, {1.6, 0}};
            s.breath = 0.2;
            s.growl = 0.1;
            s.jitter = 0.03;
            put(Voice(s, 2000 + static_cast<uint64_t>(at * 100) + static_cast<uint64_t>(v)), at + rng.Range(-0.12f, 0.12f), 0.05f,
                rng.Range(-0.8f, 0.8f), 0.7f);
        }
    }
    // Whistles from the stands.
    static constexpr double kWhistles[2] = {3.4, 10.4};
    for (double at : kWhistles) {
        Mono w(Samples(0.6));
        double ph = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f = 2300 + 500 * std::sin(kPi * std::min(1.0, t / 0.55));
            ph += kTwoPi * f / kRate;
            w[i] = static_cast<float>(std::sin(ph)) * Ar(t, 0.04, 0.45, 0.12);
        }
        put(w, at, 0.015f, rng.Range(-0.6f, 0.6f), 0.8f);
    }
    // Scattered claps, thicker under the swells.
    for (int k = 0; k < 70; ++k) {
        double at = rng.Range(0, static_cast<float>(kLen));
        if (k % 2 == 0) at = kSwells[k % 3] + rng.Range(0.2f, 1.4f);
        put(Clap(rng.Range(0.4f, 0.9f), 3000 + static_cast<uint64_t>(k)), at, 0.06f, rng.Range(-0.9f, 0.9f), 0.5f);
    }
    // A low roar of the hall, breathing with a period that divides the loop.
    Rng nr(0xA11);
    Biquad hp, lp;
    hp.HighPass(180);
    lp.LowPass(1800);
    Mono bed(out.size());
    for (size_t i = 0; i < bed.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double swell = 0.75 + 0.25 * std::sin(kTwoPi * t * 3 / kLen);
        bed[i] = lp.Process(hp.Process(nr.Bipolar())) * static_cast<float>(swell);
    }
    // Run the bed filters over the seam too: render once more from the start.
    for (size_t i = 0; i < Samples(0.05); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float fresh = lp.Process(hp.Process(nr.Bipolar())) * static_cast<float>(0.75 + 0.25 * std::sin(kTwoPi * t * 3 / kLen));
        const float u = static_cast<float>(i) / static_cast<float>(Samples(0.05));
        bed[i] = bed[i] * u + fresh * (1 - u);
    }
    put(bed, 0, 0.05f, 0, 0.5f);
    ApplyReverb(out, send, 0.6f, true, 0.88f, 0.5f);
    return out;
}

}  // namespace sfx
