/*
 * Synthesises each instrument as a Mono clip from oscillators, seeded noise, filters and
 * envelopes. A typical function sizes its buffer, sets up its filters and then computes one sample
 * per step from the time t, with vel scaling the level. Drums have fixed lengths, while held notes
 * take a duration and add room for the release. Random draws come from a local generator seeded by
 * the caller, so equal arguments give equal clips and calls share no state. Where the envelope
 * does not itself bring the clip to silence at both ends, EdgeFades does so as the last step.
 */
#include "tools/sfxgen/Instruments.h"

#include <algorithm>
#include <cmath>

namespace sfx {
namespace {

// A sum of decaying partials: {ratio, amplitude, t60}.
struct Partial {
    double ratio, amp, t60;
};
// Adds to what out already holds, and the length of out decides where the partials are cut off.
// Marimba and Bell rely on this to lay strike noise over the result.
void AddPartials(Mono& out, double hz, const std::vector<Partial>& partials, float gain, double detune = 0) {
    for (size_t k = 0; k < partials.size(); ++k) {
        const Partial& p = partials[k];
        // Even partials move down and odd ones up by half of detune: 0.01 gives factors of 0.995
        // and 1.005.
        const double f = hz * p.ratio * (1 + detune * (static_cast<double>(k % 2) - 0.5));
        // Partials near or above half the sample rate would fold back as false low tones, so they
        // are left out.
        if (f >= kRate * 0.45) continue;
        double ph = 0;
        const double inc = kTwoPi * f / kRate;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            out[i] += gain * static_cast<float>(p.amp * std::sin(ph)) * Decay(t, p.t60);
            ph += inc;
        }
    }
}

// The 808-style metallic cluster under hats and cymbals.
float Metal(double t) {
    // Each frequency yields a square wave from the sign of a sine. The set is not harmonic, so the
    // sum sounds like metal and not like a chord, and dividing by six keeps it within 1.0. At t =
    // 0 all six are at -1, an abrupt start that the fade-in of the callers hides.
    static constexpr double kF[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    float s = 0;
    for (double f : kF) s += std::sin(kTwoPi * f * 1.7 * t) > 0 ? 1.f : -1.f;
    return s / 6.f;
}

}  // namespace

Mono Kick(float vel, uint64_t seed, double punch) {
    Rng rng(seed);
    Mono out(Samples(0.5));
    Biquad click;
    click.HighPass(1800);
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch drops quickly to 47 Hz. With punch 1 it starts at 187 Hz and is near 98 Hz
        // after 28 ms.
        const double f = 47 + 140 * punch * std::exp(-t / 0.028);
        // The phase is summed step by step because the frequency changes; computing sin(f * t)
        // directly would give the wrong pitch during the sweep.
        ph += kTwoPi * f / kRate;
        float body = static_cast<float>(std::sin(ph)) * Decay(t, 0.42);
        // The noise click is 60 dB down after 6 ms and marks only the onset.
        float c = click.Process(rng.Bipolar()) * Decay(t, 0.006) * 0.35f;
        // Only the body is driven into the soft clip, which adds harmonics to the low tone; the
        // click is added after it and stays unclipped.
        out[i] = (SoftClip(1.9f * body) * 0.85f + c) * vel;
    }
    EdgeFades(out, 0.0005, 0.02);
    return out;
}

Mono Snare(float vel, uint64_t seed) {
    Rng rng(seed);
    Mono out(Samples(0.32));
    Biquad hp, bp;
    hp.HighPass(1400);
    bp.Peak(4200, 0.8, 5);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float tone = static_cast<float>(0.6 * std::sin(kTwoPi * 185 * t) + 0.35 * std::sin(kTwoPi * 330 * t)) * Decay(t, 0.11);
        // The envelope is applied after the filters, so they see steady noise. The noise outlasts
        // the tone, 0.24 s against 0.11 s, and forms the tail.
        float n = bp.Process(hp.Process(rng.Bipolar())) * Decay(t, 0.24);
        out[i] = (0.55f * tone + 0.75f * n) * vel;
    }
    EdgeFades(out, 0.0005, 0.02);
    return out;
}

Mono Rim(float vel, uint64_t seed) {
    Rng rng(seed);
    Mono out(Samples(0.09));
    Biquad bp;
    bp.BandPass(2200, 3);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float tone = static_cast<float>(0.7 * std::sin(kTwoPi * 820 * t) + 0.4 * std::sin(kTwoPi * 1650 * t)) * Decay(t, 0.045);
        // The noise fades in less than half the time of the two tones, so it colours the strike
        // and leaves the tones to end the sound.
        out[i] = (tone + bp.Process(rng.Bipolar()) * Decay(t, 0.02) * 0.8f) * vel;
    }
    EdgeFades(out, 0.0003, 0.01);
    return out;
}

Mono Clap(float vel, uint64_t seed) {
    Rng rng(seed);
    Mono out(Samples(0.3));
    Biquad bp, hp;
    bp.BandPass(1150, 1.1);
    hp.HighPass(600);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float env = 0;
        for (int b = 0; b < 3; ++b) {
            // Three bursts start at 0, 10.5 and 21 ms. The first has fallen to about 0.09 when the
            // second begins. Taking the maximum instead of the sum brings the level back to 1 each
            // time without stacking.
            double tb = t - b * 0.0105;
            if (tb >= 0) env = std::max(env, Decay(tb, 0.03));
        }
        // A longer, quieter tail takes over from the bursts at 31 ms.
        if (t > 0.031) env = std::max(env, 0.7f * Decay(t - 0.031, 0.2));
        out[i] = bp.Process(hp.Process(rng.Bipolar())) * env * 2.2f * vel;
    }
    EdgeFades(out, 0.0003, 0.02);
    return out;
}

// Shared by both hats, which differ only in decay time and length. The length exceeds t60 in each
// case, so the sound is more than 60 dB down when the clip ends.
static Mono HatCore(float vel, uint64_t seed, double t60, double len) {
    Rng rng(seed);
    Mono out(Samples(len));
    Biquad hp1, hp2, pk;
    hp1.HighPass(6800);
    hp2.HighPass(6800);
    pk.Peak(10000, 1, 4);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float s = 0.55f * Metal(t) + 0.45f * rng.Bipolar();
        // Two equal high-pass filters in series give a slope twice as steep as one.
        out[i] = pk.Process(hp2.Process(hp1.Process(s))) * Decay(t, t60) * vel;
    }
    EdgeFades(out, 0.0003, 0.01);
    return out;
}
Mono HatClosed(float vel, uint64_t seed) { return HatCore(vel, seed, 0.06, 0.09); }
Mono HatOpen(float vel, uint64_t seed) { return HatCore(vel, seed, 0.38, 0.45); }

Mono Shaker(float vel, uint64_t seed) {
    Rng rng(seed);
    Mono out(Samples(0.11));
    Biquad bp;
    bp.BandPass(5800, 1.4);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The level swells for 12 ms before it decays, so the sound has no hard strike. Both
        // branches meet at 1, which avoids a step.
        float env = t < 0.012 ? static_cast<float>(t / 0.012) : Decay(t - 0.012, 0.08);
        out[i] = bp.Process(rng.Bipolar()) * env * 1.6f * vel;
    }
    EdgeFades(out, 0.0003, 0.01);
    return out;
}

Mono Guiro(float vel, uint64_t seed) {
    Rng rng(seed);
    Mono out(Samples(0.14));
    Biquad bp;
    bp.BandPass(3200, 2.5);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Ridges struck about 170 times a second while the stick travels.
        const double ridge = std::fmod(t * 170, 1.0);
        // Each ridge lasts about 5.9 ms, the first quarter of it at full level and the rest at
        // 0.15.
        float pulse = ridge < 0.25 ? 1.f : 0.15f;
        // The envelope starts at zero and is back at zero after 0.13 s, within the 0.14 s clip, so
        // no edge fades are needed.
        float env = Ar(t, 0.01, 0.1, 0.03);
        // The pulses are applied before the band-pass, which rounds off their sharp edges.
        out[i] = bp.Process(rng.Bipolar() * pulse) * env * 1.8f * vel;
    }
    return out;
}

Mono Cowbell(float vel) {
    Mono out(Samples(0.4));
    PulseOsc a, b;
    Biquad bp;
    bp.BandPass(1000, 1.6);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float s = 0.5f * a.Next(540) + 0.5f * b.Next(800);
        // A fast and a slow decay are added, giving a hard knock followed by a quieter ring. The
        // weights sum to 1 at the start.
        float env = 0.6f * Decay(t, 0.05) + 0.4f * Decay(t, 0.38);
        out[i] = bp.Process(s) * env * 1.4f * vel;
    }
    EdgeFades(out, 0.0003, 0.02);
    return out;
}

// A slap shortens the body from 0.32 to 0.12 s and makes the noise brighter, louder and longer.
// The open stroke does the reverse.
Mono Conga(float vel, bool high, bool slap, uint64_t seed) {
    Rng rng(seed);
    const double f0 = high ? 310 : 205;
    Mono out(Samples(0.4));
    Biquad bp;
    bp.BandPass(slap ? 2400 : 900, 1.2);
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch starts 18 percent high, 366 Hz for the high drum, and settles to f0 within a
        // few hundredths of a second.
        const double f = f0 * (1 + 0.18 * std::exp(-t / 0.012));
        ph += kTwoPi * f / kRate;
        // The second partial is taken from the same running phase and so follows the pitch glide.
        // ph must not be wrapped at a full turn: 1.52 is not a whole number, and the partial would
        // jump at every wrap. The same holds for the partials in Timbale and Timpani.
        float body = static_cast<float>(std::sin(ph) + 0.25 * std::sin(1.52 * ph)) * Decay(t, slap ? 0.12 : 0.32);
        float hit = bp.Process(rng.Bipolar()) * Decay(t, slap ? 0.05 : 0.015) * (slap ? 1.2f : 0.4f);
        out[i] = (0.8f * body + hit) * vel;
    }
    EdgeFades(out, 0.0003, 0.02);
    return out;
}

Mono Timbale(float vel, double hz, uint64_t seed) {
    Rng rng(seed);
    Mono out(Samples(0.45));
    Biquad shell;
    shell.BandPass(3100, 4);
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        ph += kTwoPi * hz * (1 + 0.06 * std::exp(-t / 0.02)) / kRate;
        float body = static_cast<float>(std::sin(ph) + 0.5 * std::sin(1.47 * ph) + 0.3 * std::sin(2.09 * ph)) * Decay(t, 0.35);
        float ring = shell.Process(rng.Bipolar()) * Decay(t, 0.12);
        out[i] = (0.55f * body + 0.9f * ring) * vel;
    }
    EdgeFades(out, 0.0003, 0.02);
    return out;
}

Mono Crash(float vel, uint64_t seed) {
    Rng rng(seed);
    Mono out(Samples(2.2));
    Biquad hp, lp;
    hp.HighPass(3800);
    lp.LowPass(13000);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Running the cluster 1.31 times faster raises its pitch above that of the hats.
        float s = 0.35f * Metal(t * 1.31) + 0.65f * rng.Bipolar();
        // Half of the level goes within a quarter of a second; the other half lasts for nearly the
        // whole clip.
        float env = 0.5f * Decay(t, 0.25) + 0.5f * Decay(t, 2.0);
        out[i] = lp.Process(hp.Process(s)) * env * vel;
    }
    EdgeFades(out, 0.0005, 0.1);
    return out;
}

Mono Timpani(double midi, float vel, uint64_t seed) {
    Rng rng(seed);
    const double hz = MidiHz(midi);
    Mono out(Samples(1.8));
    Biquad lp;
    lp.LowPass(1500);
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        ph += kTwoPi * hz * (1 + 0.03 * std::exp(-t / 0.05)) / kRate;
        // The higher the partial, the sooner it fades, from 1.6 s down to 0.4 s, so the tone grows
        // darker as it rings.
        float body = static_cast<float>(std::sin(ph) * Decay(t, 1.6) + 0.5 * std::sin(1.5 * ph) * Decay(t, 0.9) +
                                        0.3 * std::sin(1.98 * ph) * Decay(t, 0.6) + 0.2 * std::sin(2.44 * ph) * Decay(t, 0.4));
        float mallet = lp.Process(rng.Bipolar()) * Decay(t, 0.03);
        out[i] = SoftClip(1.3f * body + mallet) * vel;
    }
    EdgeFades(out, 0.0005, 0.1);
    return out;
}

Mono Bass(double midi, double dur, float vel) {
    const double hz = MidiHz(midi);
    // The 0.06 s release fits into the added 0.08 s, so the note ends in silence without edge
    // fades.
    Mono out(Samples(dur + 0.08));
    SawOsc saw;
    SineOsc sub;
    Biquad lp1, lp2;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Setting a filter costs a sine and a cosine, so it is done every 16 samples, about 0.36
        // ms. The step at i = 0 also makes sure that the filters are set before their first use.
        if (i % 16 == 0) {
            // The cutoff falls from a bright pluck to just above the note. At 55 Hz and full
            // velocity it goes from 1821 Hz towards 121 Hz, and softer notes start duller.
            double cutoff = hz * 2.2 + 1700 * vel * std::exp(-t / 0.09);
            lp1.LowPass(cutoff, 0.9);
            lp2.LowPass(cutoff * 1.3, 0.6);
        }
        // The sine bypasses the filters, so the fundamental stays firm while the cutoff moves.
        float s = lp2.Process(lp1.Process(0.7f * saw.Next(hz))) + 0.55f * sub.Next(hz);
        float env = Ar(t, 0.004, dur, 0.06) * (0.72f + 0.28f * Decay(t, 0.35));
        out[i] = SoftClip(1.4f * s) * env * vel;
    }
    return out;
}

// A plucked string as a feedback delay (Karplus-Strong): a burst of noise one period long
// circulates in hist, and the averaging filter in the loop wears it down into a decaying tone.
Mono Guitar(double midi, double dur, float vel, uint64_t seed, float brightness, float sustain) {
    Rng rng(seed);
    const double hz = MidiHz(midi);
    const double delay = kRate / hz - 0.5;  // the averaging loop filter adds half a sample
    // A little longer than the delay, so the oldest samples still needed are not overwritten. At
    // 440 Hz the delay is 99.73 and the ring holds 103.
    const size_t ring = static_cast<size_t>(delay) + 4;
    std::vector<float> hist(ring, 0.f);
    Mono out(Samples(dur + 0.06));
    const size_t burst = static_cast<size_t>(std::ceil(delay));
    float lpState = 0, prev = 0;
    const float lpA = 0.25f + 0.7f * brightness;
    Biquad body, air;
    body.Peak(190, 1.2, 4);
    air.LowPass(4500 + 5000 * brightness);
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        float x = 0;
        if (n < burst) {
            // A one-pole low-pass softens the burst. lpA runs from 0.25 at brightness 0 to 0.95 at
            // 1, and higher values let more treble through.
            lpState += lpA * (rng.Bipolar() - lpState);
            x = lpState;
        }
        const double rp = static_cast<double>(n) - delay;
        float delayed = 0;
        if (rp >= 1) {
            const size_t i0 = static_cast<size_t>(rp);
            // Interpolating between two samples gives a fractional delay. Rounding to 100 samples
            // would turn 440 Hz into 438.8 Hz.
            const float frac = static_cast<float>(rp - static_cast<double>(i0));
            const float a = hist[i0 % ring], b = hist[(i0 + 1) % ring];
            delayed = a + (b - a) * frac;
        }
        // Past the held length the string is damped by the palm.
        const float g = t < dur ? sustain : 0.86f;
        // Averaging two neighbouring samples removes high harmonics first, as on a real string.
        // sustain must not exceed 1, or the loop would grow instead of fading.
        const float y = x + g * 0.5f * (delayed + prev);
        prev = delayed;
        hist[n % ring] = y;
        // The body and air filters act on the output only. hist stores the raw y, so they change
        // neither tuning nor decay. The envelope reaches zero exactly at the clip's nominal
        // length.
        out[n] = air.Process(body.Process(y)) * vel * Ar(t, 0.0005, dur + 0.03, 0.03);
    }
    return out;
}

Mono Marimba(double midi, float vel, uint64_t seed) {
    Rng rng(seed);
    const double hz = MidiHz(midi);
    // Higher bars ring for a shorter time: 1.1 s at 440 Hz and 0.55 s at 1760 Hz, held between
    // 0.35 and 1.6 s.
    const double t60 = std::clamp(1.1 * std::sqrt(440.0 / hz), 0.35, 1.6);
    Mono out(Samples(t60 + 0.05));
    // The gain is 1 here because the loop below scales partials and strike noise together by vel.
    AddPartials(out, hz, {{1.0, 1.0, t60}, {3.99, 0.32, t60 * 0.25}, {9.9, 0.1, t60 * 0.08}}, 1.f);
    Biquad lp;
    lp.LowPass(3000);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = (out[i] + lp.Process(rng.Bipolar()) * Decay(t, 0.004) * 0.3f) * vel;
    }
    EdgeFades(out, 0.0004, 0.03);
    return out;
}

// Shared by trumpet and trombone, which differ in attack time, in how far the filter opens and in
// the frequency of the bell resonance.
static Mono Brass(double midi, double dur, float vel, uint64_t seed, double attack, double bright, double bellHz) {
    Rng rng(seed);
    const double hz = MidiHz(midi);
    Mono out(Samples(dur + 0.14));
    SawOsc saw1, saw2;
    Biquad lp1, lp2, bell, breath;
    bell.Peak(bellHz, 1.1, 5);
    breath.BandPass(1900, 1.5);
    // Drawn once per note, so the vibrato runs at 5.1 to 5.7 Hz and notes with different seeds do
    // not waver in step.
    const double vibRate = 5.4 + rng.Range(-0.3f, 0.3f);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float env = Ar(t, attack, dur, 0.09);
        env *= 0.9f + 0.1f * static_cast<float>(std::min(1.0, t / 0.4));
        // Vibrato is absent for the first 0.2 s and reaches its full depth of 0.35 percent at 0.45
        // s, so short notes stay straight.
        const double vib = 1 + 0.0035 * std::min(1.0, std::max(0.0, (t - 0.2) / 0.25)) * std::sin(kTwoPi * vibRate * t);
        // The note starts about a third of a semitone flat and slides up within a few hundredths
        // of a second.
        const double scoop = std::pow(2.0, -0.35 / 12 * std::exp(-t / 0.035));
        const double f = hz * vib * scoop;
        if (i % 16 == 0) {
            // The cutoff follows the envelope, so the tone brightens as it gets louder. A trumpet
            // at 440 Hz reaches 3652 Hz at full level; 9500 Hz is the ceiling.
            double cutoff = std::min(9500.0, hz * (1.3 + bright * env * vel));
            lp1.LowPass(cutoff, 0.7);
            lp2.LowPass(cutoff * 1.4, 0.9);
        }
        float s = 0.6f * saw1.Next(f) + 0.4f * saw2.Next(f * 1.0025);
        s = lp2.Process(lp1.Process(s));
        s = bell.Process(s);
        // This puff of breath marks the onset and is silent again after 0.11 s, whatever the
        // length of the note.
        float br = breath.Process(rng.Bipolar()) * 0.05f * Ar(t, 0.01, 0.06, 0.05);
        out[i] = SoftClip(1.6f * s * env) * vel + br * vel;
    }
    return out;
}
Mono Trumpet(double midi, double dur, float vel, uint64_t seed) { return Brass(midi, dur, vel, seed, 0.028, 7.0, 1350); }
Mono Trombone(double midi, double dur, float vel, uint64_t seed) { return Brass(midi, dur, vel, seed, 0.05, 4.5, 700); }

Mono Accordion(double midi, double dur, float vel) {
    const double hz = MidiHz(midi);
    Mono out(Samples(dur + 0.12));
    PulseOsc a, b, c;
    Biquad lp, body;
    lp.LowPass(3200, 0.7);
    body.Peak(1100, 1.0, 3);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The second reed is slightly sharp and beats against the first about twice a second at
        // 440 Hz; the third sounds an octave lower. The unequal pulse widths give each reed its
        // own tone.
        float s = 0.45f * a.Next(hz, 0.32) + 0.35f * b.Next(hz * 1.0045, 0.36) + 0.25f * c.Next(hz * 0.5, 0.4);
        float env = Ar(t, 0.045, dur, 0.1);
        out[i] = body.Process(lp.Process(s)) * env * vel * 0.8f;
    }
    return out;
}

Mono Whistle(double midi, double dur, float vel, uint64_t seed) {
    Rng rng(seed);
    const double hz = MidiHz(midi);
    Mono out(Samples(dur + 0.1));
    SineOsc osc;
    Biquad air;
    // The breath noise is centred an octave above the note, so it moves with the pitch.
    air.BandPass(hz * 2, 6);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vib = 1 + 0.006 * std::min(1.0, t / 0.3) * std::sin(kTwoPi * 5.9 * t);
        // Each note slides up from half a semitone below.
        const double slide = std::pow(2.0, -0.5 / 12 * std::exp(-t / 0.04));
        float env = Ar(t, 0.05, dur, 0.08);
        float s = osc.Next(hz * vib * slide) + 0.06f * air.Process(rng.Bipolar());
        out[i] = s * env * vel * 0.7f;
    }
    return out;
}

Mono Glock(double midi, float vel) {
    const double hz = MidiHz(midi);
    Mono out(Samples(1.6));
    // There is no strike noise and no later scaling, so vel goes straight into the gain.
    AddPartials(out, hz, {{1.0, 1.0, 1.5}, {2.76, 0.35, 0.45}, {5.40, 0.18, 0.18}}, vel * 0.8f);
    EdgeFades(out, 0.0003, 0.05);
    return out;
}

Mono Bell(double hz, float vel, double ring, uint64_t seed) {
    Rng rng(seed);
    Mono out(Samples(ring + 0.1));
    // Dome-bell partials; the close pairs beat, which is what makes it shimmer.
    AddPartials(out, hz,
                {{1.0, 1.0, ring},
                 {1.0031, 0.55, ring * 0.9},
                 {2.32, 0.6, ring * 0.55},
                 {2.335, 0.3, ring * 0.5},
                 {4.25, 0.38, ring * 0.3},
                 {6.63, 0.22, ring * 0.16},
                 {9.38, 0.12, ring * 0.08},
                 {13.1, 0.08, 0.05}},
                0.45f);
    Biquad hp;
    hp.HighPass(2500);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The partials are already in out, so this pass adds a strike of bright noise that is 60
        // dB down after 12 ms and then scales the whole by vel.
        out[i] = (out[i] + hp.Process(rng.Bipolar()) * Decay(t, 0.012) * 0.5f) * vel;
    }
    EdgeFades(out, 0.0002, 0.08);
    return out;
}

// Reads a curve of straight lines between points, which must be sorted by time. Before the first
// and after the last point the end value holds, and an empty curve gives 0. Points (0, 100) and
// (0.5, 200) give 150 at 0.25. Two points at the same time make a step.
double PointsAt(const std::vector<VoicePoint>& pts, double t) {
    if (pts.empty()) return 0;
    if (t <= pts.front().t) return pts.front().value;
    for (size_t i = 1; i < pts.size(); ++i) {
        if (t <= pts[i].t) {
            const double u = (t - pts[i - 1].t) / std::max(1e-9, pts[i].t - pts[i - 1].t);
            return pts[i - 1].value + (pts[i].value - pts[i - 1].value) * u;
        }
    }
    return pts.back().value;
}

// A buzzing source mixed with noise feeds four parallel band-pass filters tuned to the resonances
// of the current vowel. The curves in shape steer pitch, vowel and level over time.
Mono Voice(const VoiceShape& shape, uint64_t seed) {
    // Formant frequencies and levels (dB) of five vowels of an adult voice.
    struct Vowel {
        double f[4], db[4];
    };
    static constexpr Vowel kVowels[5] = {
        {{730, 1090, 2440, 3400}, {0, -6, -18, -26}},   // a
        {{530, 1840, 2480, 3400}, {0, -10, -16, -26}},  // e
        {{300, 2250, 3000, 3500}, {0, -16, -20, -28}},  // i
        {{570, 840, 2410, 3400}, {0, -4, -24, -30}},    // o
        {{320, 870, 2240, 3400}, {0, -10, -30, -36}},   // u
    };
    static constexpr double kBw[4] = {80, 100, 150, 220};
    Rng rng(seed);
    // The last point of the level curve sets the length. Without such points the clip is half a
    // second of silence, because PointsAt then gives a level of 0.
    const double len = shape.amp.empty() ? 0.5 : shape.amp.back().t;
    Mono out(Samples(len));
    SawOsc glottis;
    float tilt = 0;
    Biquad breathTone, mouth;
    breathTone.LowPass(3500, 0.6);
    mouth.LowPass(6500, 0.7);
    Biquad formant[4];
    float gains[4] = {1, 1, 1, 1};
    double jit = 0;
    double growlPh = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) {
            const double v = std::clamp(PointsAt(shape.vowel, t), 0.0, 4.0);
            // The vowel is a position between table rows: 1.25 is three quarters e and one quarter
            // i, so its first formant is 472.5 Hz before the shift. At exactly 4 both indexes stay
            // on the last row.
            const int v0 = static_cast<int>(v), v1 = std::min(4, v0 + 1);
            const double u = v - v0;
            for (int k = 0; k < 4; ++k) {
                const double f = (kVowels[v0].f[k] * (1 - u) + kVowels[v1].f[k] * u) * shape.formantShift;
                const double db = kVowels[v0].db[k] * (1 - u) + kVowels[v1].db[k] * u;
                // Q is centre frequency over bandwidth, so 730 Hz with 80 Hz gives about 9.
                formant[k].BandPass(f, f / kBw[k]);
                gains[k] = DbToGain(db);
            }
            // A smoothed random walk back and forth, so the pitch drifts slightly instead of
            // jumping at each update.
            jit += (rng.Bipolar() - jit) * 0.3;
        }
        const double f0 = PointsAt(shape.pitch, t) * (1 + shape.jitter * jit);
        // A saw with one more pole of roll-off is close enough to a glottal pulse.
        float src = glottis.Next(f0);
        tilt += 0.35f * (src - tilt);
        float excitation = tilt * static_cast<float>(1 - shape.breath) + breathTone.Process(rng.Bipolar()) * static_cast<float>(shape.breath);
        // The growl runs at half the pitch, which weakens every second pulse. At growl 1 the level
        // swings between full and zero.
        growlPh += kTwoPi * f0 * 0.5 / kRate;
        excitation *= static_cast<float>(1 - shape.growl * 0.5 * (1 + std::sin(growlPh)));
        float s = 0;
        for (int k = 0; k < 4; ++k) s += formant[k].Process(excitation) * gains[k];
        out[i] = mouth.Process(s) * static_cast<float>(PointsAt(shape.amp, t)) * 3.f;
    }
    Biquad hp;
    hp.HighPass(90);
    // The high-pass removes offset and rumble first, so the soft clip works evenly on both halves
    // of the wave.
    for (float& v : out) v = SoftClip(hp.Process(v));
    EdgeFades(out, 0.002, 0.02);
    return out;
}

}  // namespace sfx
