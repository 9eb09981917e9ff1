/*
 * Generates, filters and mixes audio one sample at a time as 44.1 kHz floats. Oscillators, Biquad,
 * Reverb and Rng carry state from call to call, so each voice needs its own instance, stepped once
 * per sample in order. Finished Mono clips are placed in a Stereo buffer with MixInto, while a
 * separate mono send runs through ApplyReverb and is added to the same buffer. Mixing does not
 * limit the level, so sums may pass 1.0; Peak and Scale are there to measure and correct that. No
 * mutable state is shared between instances.
 */
#pragma once
// Small DSP kit of the sound generator: oscillators, filters, a reverb and
// the mixing helpers every instrument and effect is built from.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Mono = std::vector<float>;

// Both channels must keep the same length: size() looks at the left one only, and the mixers index
// the right one with it.
struct Stereo {
    Mono l, r;
    Stereo() = default;
    explicit Stereo(size_t n) : l(n, 0.f), r(n, 0.f) {}
    size_t size() const { return l.size(); }
};

// Rounds to the nearest sample, so 0.0005 s (22.05 samples) gives 22. The time must not be
// negative, since the result is unsigned.
inline size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880 Hz. Fractions of a note are
// allowed.
inline double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
// This is an amplitude ratio, not a power ratio: -6 dB gives about 0.5 and -20 dB gives 0.1.
inline float DbToGain(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// Deterministic generator: every clip is rendered from a fixed seed so a
// rebuild writes identical files.
class Rng {
public:
    // An xorshift state of zero would stay zero for good; the added constant keeps seed 0 away
    // from it. One step is thrown away to mix the seed further.
    explicit Rng(uint64_t seed) : m_State(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { Next(); }
    uint32_t Next() {
        m_State ^= m_State >> 12;
        m_State ^= m_State << 25;
        m_State ^= m_State >> 27;
        // The upper half of the product is returned because the low bits of this kind of generator
        // are the weakest.
        return static_cast<uint32_t>((m_State * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // 24 bits fit a float exactly, so the result can reach 0 but never rounds up to 1.
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Bipolar() { return Uniform() * 2.f - 1.f; }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    // Yields 0 to n - 1; n must be above zero, as it is the divisor.
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint64_t m_State;
};

// Band-limited step correction for the saw and pulse oscillators.
inline double PolyBlep(double t, double dt) {
    // t is the phase in cycles and dt the phase step per sample. Just after the jump the
    // correction runs from -1 up to 0, and just before it from 0 up to 1; elsewhere it is zero. A
    // saw that subtracts it starts at 0 instead of -1, halfway through its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct SawOsc {
    double phase = 0;
    float Next(double hz) {
        const double dt = hz / kRate;
        double v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        phase += dt;
        // One subtraction is enough as long as hz stays below the sample rate.
        if (phase >= 1.0) phase -= 1.0;
        return static_cast<float>(v);
    }
};

struct PulseOsc {
    double phase = 0;
    float Next(double hz, double width = 0.5) {
        const double dt = hz / kRate;
        // A pulse is the difference of two saws set width apart. Its levels are -2 * width and 2 -
        // 2 * width, so width 0.5 swings between -1 and 1 and width 0.32 between -0.64 and 1.36.
        // The mean stays zero at any width.
        double p2 = phase + width;
        if (p2 >= 1.0) p2 -= 1.0;
        double v = (2.0 * phase - 1.0 - PolyBlep(phase, dt)) - (2.0 * p2 - 1.0 - PolyBlep(p2, dt));
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return static_cast<float>(v);
    }
};

struct SineOsc {
    double phase = 0;
    float Next(double hz) {
        float v = static_cast<float>(std::sin(kTwoPi * phase));
        phase += hz / kRate;
        // Wrapping keeps the phase small, so precision does not fall during long notes.
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// RBJ biquad, transposed direct form II.
struct Biquad {
    // These defaults pass the signal through unchanged until one of the design methods is called.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // Set leaves this filter memory alone, so the cutoff can be moved in the middle of a note
    // without restarting the filter.
    float z1 = 0, z2 = 0;

    float Process(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    // Process assumes a leading denominator coefficient of 1, so everything is divided by na0
    // here.
    void Set(double nb0, double nb1, double nb2, double na0, double na1, double na2) {
        b0 = static_cast<float>(nb0 / na0);
        b1 = static_cast<float>(nb1 / na0);
        b2 = static_cast<float>(nb2 / na0);
        a1 = static_cast<float>(na1 / na0);
        a2 = static_cast<float>(na2 / na0);
    }
    // Keeps the frequency between 10 and 19845 Hz. Near half the sample rate sin(w) goes to zero
    // and the filter designs below degenerate.
    static double Clamp(double f) { return std::clamp(f, 10.0, kRate * 0.45); }
    void LowPass(double f, double q = 0.707) {
        double w = kTwoPi * Clamp(f) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
        Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
    }
    void HighPass(double f, double q = 0.707) {
        double w = kTwoPi * Clamp(f) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
        Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
    }
    // Peak gain 0 dB at the centre.
    void BandPass(double f, double q) {
        double w = kTwoPi * Clamp(f) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
        Set(a, 0, -a, 1 + a, -2 * c, 1 - a);
    }
    void Peak(double f, double q, double db) {
        // A is the square root of the wanted gain, because it appears in both numerator and
        // denominator. For 5 dB it is 1.33, and the gain at the centre is A squared, 1.78.
        double A = std::pow(10.0, db / 40), w = kTwoPi * Clamp(f) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
        Set(1 + a * A, -2 * c, 1 - a * A, 1 + a / A, -2 * c, 1 - a / A);
    }
    void HighShelf(double f, double db) {
        double A = std::pow(10.0, db / 40), w = kTwoPi * Clamp(f) / kRate, c = std::cos(w), s = std::sin(w);
        double a = s / 2 * std::sqrt(2.0), sa = 2 * std::sqrt(A) * a;
        Set(A * ((A + 1) + (A - 1) * c + sa), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - sa),
            (A + 1) - (A - 1) * c + sa, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - sa);
    }
};

// Exponential decay reaching -60 dB after `t60` seconds.
inline float Decay(double t, double t60) { return static_cast<float>(std::exp(-6.907755 * t / t60)); }

// Attack / hold / release envelope for a note of `len` seconds.
inline float Ar(double t, double attack, double len, double release) {
    // len is counted from the start of the note and includes the attack. The envelope reaches zero
    // at len + release, so a buffer must be at least that long to hold the whole tail.
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    if (t < len) return 1.f;
    // The release is a squared ramp: halfway through, the level is 0.25.
    double r = (t - len) / release;
    return r >= 1 ? 0.f : static_cast<float>(1 - r) * static_cast<float>(1 - r);
}

inline float SoftClip(float x) { return std::tanh(x); }

// Equal-power pan, -1 left .. +1 right.
inline void PanGains(float pan, float& gl, float& gr) {
    // The factor of root two makes the centre position give 1.0 on both sides; a hard pan gives
    // 1.41 on one side and 0 on the other.
    double a = (std::clamp(pan, -1.f, 1.f) + 1.0) * kPi / 4;
    gl = static_cast<float>(std::cos(a) * std::sqrt(2.0));
    gr = static_cast<float>(std::sin(a) * std::sqrt(2.0));
}

// Adds `src` at `start` seconds. With `wrap` the part past the end comes back
// in at the beginning, so a loop's ringing tails cross the seam.
inline void MixInto(Stereo& dst, const Mono& src, double start, float gain, float pan, bool wrap) {
    float gl, gr;
    PanGains(pan, gl, gr);
    const size_t n = dst.size();
    if (n == 0) return;
    long long pos = std::llround(start * kRate);
    for (size_t i = 0; i < src.size(); ++i, ++pos) {
        long long p = pos;
        if (wrap) {
            // The remainder keeps the sign of the dividend, so a start before zero needs the extra
            // step: -3 in a buffer of 10 becomes 7. A source longer than the loop goes round again
            // and adds to itself.
            p %= static_cast<long long>(n);
            if (p < 0) p += static_cast<long long>(n);
        } else if (p < 0 || p >= static_cast<long long>(n)) {
            continue;
        }
        dst.l[static_cast<size_t>(p)] += src[i] * gain * gl;
        dst.r[static_cast<size_t>(p)] += src[i] * gain * gr;
    }
}

inline void MixInto(Mono& dst, const Mono& src, double start, float gain) {
    long long pos = std::llround(start * kRate);
    for (size_t i = 0; i < src.size(); ++i, ++pos) {
        if (pos < 0 || pos >= static_cast<long long>(dst.size())) continue;
        dst[static_cast<size_t>(pos)] += src[i] * gain;
    }
}

inline void AddStereo(Stereo& dst, const Stereo& src, float gain = 1.f) {
    for (size_t i = 0; i < std::min(dst.size(), src.size()); ++i) {
        dst.l[i] += src.l[i] * gain;
        dst.r[i] += src.r[i] * gain;
    }
}

// A Schroeder-Moorer plate in the manner of the classic public-domain
// freeverb: eight damped combs and four allpasses per side.
class Reverb {
public:
    // The comb lengths share no simple ratio, so their echoes do not pile up on the same samples.
    // The right side is 23 samples longer in every line, which makes the two channels differ.
    explicit Reverb(float room = 0.8f, float damp = 0.35f) {
        static constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr std::array<int, 4> kAll{556, 441, 341, 225};
        for (int s = 0; s < 2; ++s) {
            for (int i = 0; i < 8; ++i) m_Comb[s][i].buf.assign(static_cast<size_t>(kCombs[i] + s * 23), 0.f);
            for (int i = 0; i < 4; ++i) m_All[s][i].buf.assign(static_cast<size_t>(kAll[i] + s * 23), 0.f);
        }
        // This is the gain of each trip round a comb and must stay below 1 for the tail to die
        // away. The default room of 0.8 gives 0.924.
        m_Feedback = room * 0.28f + 0.7f;
        m_Damp = damp * 0.4f;
    }
    void Process(float in, float& outL, float& outR) {
        // The input is scaled down hard because eight combs with high feedback add up.
        const float x = in * 0.015f;
        float o[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            for (auto& c : m_Comb[s]) {
                float y = c.buf[c.idx];
                // A one-pole low-pass inside the loop, so high frequencies fade faster with every
                // pass.
                c.store = y * (1 - m_Damp) + c.store * m_Damp;
                c.buf[c.idx] = x + c.store * m_Feedback;
                if (++c.idx >= c.buf.size()) c.idx = 0;
                // y was read before its slot was overwritten, so it is one full line old. The
                // shortest comb therefore delays the first output by 1116 samples, about 25 ms.
                o[s] += y;
            }
            for (auto& a : m_All[s]) {
                float b = a.buf[a.idx];
                a.buf[a.idx] = o[s] + b * 0.5f;
                if (++a.idx >= a.buf.size()) a.idx = 0;
                o[s] = b - o[s];
            }
        }
        outL = o[0];
        outR = o[1];
    }

private:
    struct Line {
        std::vector<float> buf;
        size_t idx = 0;
        float store = 0;
    };
    std::array<std::array<Line, 8>, 2> m_Comb;
    std::array<std::array<Line, 4>, 2> m_All;
    float m_Feedback, m_Damp;
};

// Reverb of a send bus added to `dst`. For loops the bus is run twice so the
// output is the steady state of the repeating signal and the seam is clean.
inline void ApplyReverb(Stereo& dst, const Mono& send, float wet, bool loop, float room = 0.8f, float damp = 0.35f) {
    Reverb rv(room, damp);
    float l, r;
    // The first pass only fills the delay lines, and its output is dropped.
    if (loop) {
        for (float s : send) rv.Process(s, l, r);
    }
    // Without loop, the tail stops where the send ends, so the send needs trailing silence for the
    // reverb to ring out.
    for (size_t i = 0; i < send.size() && i < dst.size(); ++i) {
        rv.Process(send[i], l, r);
        dst.l[i] += l * wet;
        dst.r[i] += r * wet;
    }
}

inline float Peak(const Mono& m) {
    float p = 0;
    for (float v : m) p = std::max(p, std::fabs(v));
    return p;
}

inline void Scale(Mono& m, float g) {
    for (float& v : m) v *= g;
}
inline void Scale(Stereo& s, float g) {
    Scale(s.l, g);
    Scale(s.r, g);
}

// Short fade at both ends so no clip starts or stops with a click.
inline void EdgeFades(Mono& m, double inSec, double outSec) {
    // Both lengths are capped to the clip. A length of zero skips its loop and so avoids dividing
    // by zero. In a very short clip the two fades overlap and multiply.
    size_t a = std::min(m.size(), Samples(inSec)), b = std::min(m.size(), Samples(outSec));
    for (size_t i = 0; i < a; ++i) m[i] *= static_cast<float>(i) / static_cast<float>(a);
    for (size_t i = 0; i < b; ++i) m[m.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

}  // namespace sfx
