/*
 * Renders three pieces of music from note and chord tables. An Arranger holds one stereo bus and
 * one mono reverb send per layer; the render functions use it to turn bars and beats into seconds,
 * have an instrument voice render each note as a mono buffer, and add that buffer at its time.
 * Note seeds and the small random spread come from one generator inside the Arranger, so the order
 * of the calls is part of the result. Finish comes last, since it applies the reverb and gives the
 * buses away. The two loops wrap sound over their end, while the intro has a fixed tail instead.
 */
#include "tools/sfxgen/Music.h"

#include <array>
#include <cstdint>

#include "tools/sfxgen/Instruments.h"

namespace sfx {
namespace {

// Bars and beats count from zero, and len is in beats. A length may run past the bar line, as the
// last fanfare note does with 2.2 beats from beat 2.
struct Note {
    int bar;
    double beat, len;
    int midi;
};

// The bass number also serves as a key: RenderGameLoop picks the scale for the second trumpet by
// comparing it with 40.
struct Chord {
    int bass;                 // bass root, octave 2
    std::array<int, 4> tones; // guitar voicing around middle C
};

using PitchSet = std::array<int, 7>;  // pitch classes

bool InScale(int midi, const PitchSet& s) {
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: -1 becomes 11.
    const int pc = ((midi % 12) + 12) % 12;
    for (int v : s)
        if (v == pc) return true;
    return false;
}

// The next scale tone two steps down: the second trumpet's line.
int ThirdBelow(int midi, const PitchSet& s) {
    // The starting note is not tested, so it may lie outside the scale. With the A minor set, 69
    // passes 68, counts 67, passes 66 and counts 65, which is returned. The loop ends only if the
    // set holds at least one value from 0 to 11.
    int steps = 0, m = midi;
    while (steps < 2) {
        --m;
        if (InScale(m, s)) ++steps;
    }
    return m;
}

// Lays notes on per-layer buses. Every layer gets its own reverb so each file
// stands on its own; loops wrap their tails over the seam.
class Arranger {
public:
    Arranger(double bpm, int bars, double tail, bool loop, int layers, uint64_t seed)
        : m_Bpm(bpm), m_Loop(loop), m_Rng(seed) {
        // Four beats to the bar are assumed here and in T. Sixteen bars at 132 bpm give about
        // 29.09 s, and eight bars at 96 bpm give 20 s. A loop passes a tail of 0, because extra
        // length would delay its restart past the bar line.
        m_Length = bars * 4 * 60.0 / bpm + tail;
        for (int i = 0; i < layers; ++i) {
            m_Dry.emplace_back(Samples(m_Length));
            m_Send.emplace_back(Samples(m_Length), 0.f);
        }
    }
    // Seconds from the start of the piece; at 96 bpm, bar 1 beat 1.5 is 5.5 beats times 0.625 s,
    // or 3.4375 s. Beat may be fractional, which is how swing is added.
    double T(double bar, double beat) const { return (bar * 4 + beat) * 60.0 / m_Bpm; }
    double Beats(double b) const { return b * 60.0 / m_Bpm; }
    // Draws from the generator that Add also uses for its spread. With a fixed constructor seed
    // the render repeats, but a note inserted or moved changes the seeds and spread of the notes
    // added after it, on the other layers too.
    uint64_t Seed() { return m_Rng.Next(); }

    // A slight human spread of time and level keeps repeats from sounding pasted.
    void Add(int layer, const Mono& m, double t, float gain, float pan, float send, bool tight = false) {
        if (!tight) {
            // At most 4 ms either way, and 6 percent of the gain on the next line.
            t += m_Rng.Range(-0.004f, 0.004f);
            gain *= 1 + m_Rng.Range(-0.06f, 0.06f);
        }
        // The spread can push a note on beat 0 below zero. A one-shot clip has nothing before its
        // start, so the note moves to 0; in a loop it stays negative and wraps into the last
        // milliseconds.
        if (t < 0 && !m_Loop) t = 0;
        MixInto(m_Dry[static_cast<size_t>(layer)], m, t, gain, pan, m_Loop);
        // The send is mono, so pan shapes the dry signal alone. A send of 0 skips the work and
        // keeps the note out of the reverb.
        if (send > 0) {
            Mono& bus = m_Send[static_cast<size_t>(layer)];
            const size_t n = bus.size();
            long long pos = std::llround(t * kRate);
            for (size_t i = 0; i < m.size(); ++i, ++pos) {
                long long p = pos;
                if (m_Loop) {
                    // Wraps in both directions: position -5 leaves the remainder -5 and becomes n
                    // - 5, and a tail that runs past the end lands on the start.
                    p %= static_cast<long long>(n);
                    if (p < 0) p += static_cast<long long>(n);
                } else if (p < 0 || p >= static_cast<long long>(n)) {
                    // Outside a loop, samples beyond either end are dropped. The loop header still
                    // advances pos, so the rest of the note stays in time.
                    continue;
                }
                // Gain is applied before send, so the random level change reaches the dry and the
                // wet signal alike.
                bus[static_cast<size_t>(p)] += m[i] * gain * send;
            }
        }
    }

    std::vector<Stereo> Finish(float wet, float room) {
        for (size_t i = 0; i < m_Dry.size(); ++i) ApplyReverb(m_Dry[i], m_Send[i], wet, m_Loop, room);
        // A member is not moved out on return by itself, so std::move avoids copying the buses.
        // Afterwards m_Dry is empty, so neither Add nor a second Finish may follow.
        return std::move(m_Dry);
    }

private:
    double m_Bpm;
    bool m_Loop;
    Rng m_Rng;
    double m_Length = 0;
    // Parallel to m_Send: the layer number indexes both, and all buses have the same length.
    std::vector<Stereo> m_Dry;
    std::vector<Mono> m_Send;
};

// Marimba notes longer than a beat are rolled, as a player would.
void MarimbaNote(Arranger& a, int layer, const Note& n, float vel, float pan, float send) {
    // Marimba takes no duration, so a longer note can be sustained only by striking it again.
    // One-beat notes are struck once; rolling begins at 1.5 beats.
    if (n.len < 1.5) {
        a.Add(layer, Marimba(n.midi, vel, a.Seed()), a.T(n.bar, n.beat), 1.f, pan, send);
        return;
    }
    const double step = 1.0 / 6;
    int k = 0;
    // Strokes fall six to the beat, and the 0.1 margin keeps rounding from placing one on the
    // start of the next note. A length of 1.5 gives nine strokes, the last at 1.333 beats.
    for (double b = 0; b < n.len - 0.1; b += step, ++k) {
        // The first stroke has full velocity to mark the note. The others alternate between 0.65
        // and 0.55 of it, so a velocity of 0.8 gives 0.8, 0.52, 0.44, 0.52 and so on.
        const float v = vel * (k == 0 ? 1.f : 0.55f + 0.1f * static_cast<float>(k % 2));
        a.Add(layer, Marimba(n.midi, v, a.Seed()), a.T(n.bar, n.beat + b), 1.f, pan, send);
    }
}

}  // namespace

// Game_Loop: A minor, 132 bpm, sixteen bars. The Andalusian cadence under a
// mariachi trumpet; layer 0 carries the whole tune, layer 1 adds the cumbia
// percussion and a marimba ostinato, layer 2 the brass section.
std::vector<Stereo> RenderGameLoop() {
    constexpr int kBars = 16;
    Arranger a(132, kBars, 0, true, 3, 0x6A3E);
    const Chord Am{45, {57, 60, 64, 69}}, G{43, {55, 59, 62, 67}}, F{41, {53, 57, 60, 65}}, E{40, {52, 56, 59, 64}},
        Dm{38, {50, 57, 62, 65}};
    const std::array<Chord, kBars> chords{Am, G, F, E, Am, G, F, E, Dm, Am, Dm, E, F, G, E, E};
    // The two sets differ in one tone: harmonic has G sharp (8) where minor has G (7), to match
    // the 56 in the E chord.
    const PitchSet minor{9, 11, 0, 2, 4, 5, 7}, harmonic{9, 11, 0, 2, 4, 5, 8};

    // Each entry is bar, beat, length in beats and MIDI note. The last note ends at beat 3 of bar
    // 15, which leaves the final beat to the snare fill.
    const std::vector<Note> melody{
        {0, 0.5, 0.5, 69}, {0, 1, 0.5, 72},   {0, 1.5, 1.5, 76}, {0, 3, 0.5, 74},   {0, 3.5, 0.5, 72},
        {1, 0, 1, 74},     {1, 1, 0.5, 71},   {1, 1.5, 1.5, 67}, {1, 3, 0.5, 71},   {1, 3.5, 0.5, 74},
        {2, 0, 1, 72},     {2, 1, 0.5, 69},   {2, 1.5, 0.5, 65}, {2, 2, 0.5, 69},   {2, 2.5, 0.5, 72}, {2, 3, 1, 77},
        {3, 0, 1.5, 76},   {3, 1.5, 0.5, 74}, {3, 2, 0.5, 72},   {3, 2.5, 0.5, 71}, {3, 3, 1, 68},
        {4, 0, 0.5, 69},   {4, 0.5, 0.5, 72}, {4, 1, 0.5, 76},   {4, 1.5, 1.5, 81}, {4, 3, 0.5, 79},   {4, 3.5, 0.5, 77},
        {5, 0, 1, 79},     {5, 1, 0.5, 74},   {5, 1.5, 1.5, 71}, {5, 3, 0.5, 74},   {5, 3.5, 0.5, 77},
        {6, 0, 0.5, 76},   {6, 0.5, 0.5, 77}, {6, 1, 0.5, 76},   {6, 1.5, 0.5, 74}, {6, 2, 1, 72},     {6, 3, 1, 69},
        {7, 0, 1, 71},     {7, 1, 0.5, 68},   {7, 1.5, 0.5, 71}, {7, 2, 2, 76},
        {8, 0, 1.5, 77},   {8, 1.5, 0.5, 76}, {8, 2, 1, 74},     {8, 3, 1, 69},
        {9, 0, 1.5, 72},   {9, 1.5, 0.5, 71}, {9, 2, 2, 69},
        {10, 0, 0.5, 74},  {10, 0.5, 0.5, 76}, {10, 1, 1, 77},   {10, 2, 1, 81},    {10, 3, 1, 77},
        {11, 0, 2, 76},    {11, 2, 0.5, 74},  {11, 2.5, 0.5, 72}, {11, 3, 1, 71},
        {12, 0, 0.5, 69},  {12, 0.5, 0.5, 72}, {12, 1, 1.5, 77}, {12, 2.5, 0.5, 76}, {12, 3, 1, 77},
        {13, 0, 1.5, 79},  {13, 1.5, 0.5, 77}, {13, 2, 1, 74},   {13, 3, 1, 71},
        {14, 0, 0.5, 68},  {14, 0.5, 0.5, 71}, {14, 1, 0.5, 76}, {14, 1.5, 1.5, 80}, {14, 3, 0.5, 77}, {14, 3.5, 0.5, 76},
        {15, 0, 0.5, 74},  {15, 0.5, 0.5, 72}, {15, 1, 1, 71},   {15, 2, 1, 68},
    };

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[static_cast<size_t>(bar)];
        // The last bar of each eight-bar half. The normal pattern thins out there to make room for
        // the snare and timbale runs below.
        const bool fill = bar == 7 || bar == 15;
        // Layer 0: kit, bass, offbeat guitar.
        for (int s = 0; s < 8; ++s) {
            const double beat = s * 0.5;
            const double t = a.T(bar, beat);
            // Steps are half beats, so the kick falls on beats 0, 1.5 and 2; a fill bar drops the
            // one on beat 2.
            if (s == 0 || s == 3 || (s == 4 && !fill)) a.Add(0, Kick(s == 0 ? 1.f : 0.8f, a.Seed()), t, 0.9f, 0, 0);
            if ((s == 2 || s == 6) && !(fill && s == 6)) a.Add(0, Snare(0.8f, a.Seed()), t, 0.55f, 0.05f, 0.12f);
            if (!(fill && s >= 6)) a.Add(0, HatClosed(s % 2 ? 0.7f : 0.45f, a.Seed()), t, 0.3f, 0.3f, 0);
            // Sounds on the last half beat of odd bars, except in bars 7 and 15, where the snare
            // run has that place.
            if (s == 7 && bar % 2 == 1 && !fill) a.Add(0, HatOpen(0.5f, a.Seed()), t, 0.22f, 0.3f, 0.05f);
            if (s % 2 == 1) {
                for (size_t k = 0; k < c.tones.size(); ++k) {
                    // Each string starts 7 ms after the one before, so the fourth enters 21 ms
                    // late and the chord sounds strummed.
                    a.Add(0, Guitar(c.tones[k], a.Beats(0.22), 0.55f, a.Seed(), 0.6f, 0.993f), t + 0.007 * static_cast<double>(k),
                          0.42f, -0.35f, 0.1f);
                }
            }
        }
        if (fill) {
            // Four quarter-beat strokes from beat 3, with velocity rising from 0.45 to 0.9.
            for (int k = 0; k < 4; ++k) a.Add(0, Snare(0.45f + 0.15f * k, a.Seed()), a.T(bar, 3 + k * 0.25), 0.5f, 0.05f, 0.12f);
        }
        // Both crashes answer a fill: bar 8 follows the one in bar 7, and bar 0 follows the one in
        // bar 15 when the loop comes round.
        if (bar == 0 || bar == 8) a.Add(0, Crash(0.6f, a.Seed()), a.T(bar, 0), 0.35f, -0.25f, 0.1f);
        const int root = c.bass, fifth = c.bass + 7;
        a.Add(0, Bass(root, a.Beats(0.9), 0.9f), a.T(bar, 0), 0.62f, 0, 0);
        a.Add(0, Bass(fifth, a.Beats(0.4), 0.7f), a.T(bar, 1.5), 0.55f, 0, 0);
        a.Add(0, Bass(root, a.Beats(0.9), 0.8f), a.T(bar, 2), 0.6f, 0, 0);
        a.Add(0, Bass(bar % 2 ? root + 12 : fifth, a.Beats(0.4), 0.7f), a.T(bar, 3), 0.55f, 0, 0);

        // Layer 1: congas, guiro, shaker, marimba ostinato.
        a.Add(1, Conga(0.5f, true, false, a.Seed()), a.T(bar, 0.5), 0.45f, 0.45f, 0.1f);
        a.Add(1, Conga(0.8f, true, true, a.Seed()), a.T(bar, 1), 0.7f, 0.45f, 0.1f);
        a.Add(1, Conga(0.5f, true, false, a.Seed()), a.T(bar, 2.5), 0.45f, 0.45f, 0.1f);
        a.Add(1, Conga(0.8f, false, false, a.Seed()), a.T(bar, 3), 0.75f, 0.3f, 0.1f);
        a.Add(1, Conga(0.7f, false, false, a.Seed()), a.T(bar, 3.5), 0.7f, 0.3f, 0.1f);
        for (int q = 0; q < 4; ++q) {
            a.Add(1, Guiro(0.7f, a.Seed()), a.T(bar, q), 0.45f, -0.5f, 0.05f);
            a.Add(1, Guiro(0.35f, a.Seed()), a.T(bar, q + 0.5), 0.32f, -0.5f, 0.05f);
        }
        // The accent falls on the third of each four strokes, halfway between the beats.
        for (int s = 0; s < 16; ++s) a.Add(1, Shaker(s % 4 == 2 ? 0.7f : 0.4f, a.Seed()), a.T(bar, s * 0.25), 0.2f, 0.6f, 0);
        static constexpr int kArp[8] = {0, 1, 2, 1, 3, 1, 2, 1};
        for (int s = 0; s < 8; ++s) {
            int m = c.tones[static_cast<size_t>(kArp[s])] + 12;
            // Keeps the ostinato from dropping below 64. Among these chords only the 50 of Dm is
            // affected: it becomes 62, then 74, while the 52 of E reaches 64 and stays.
            if (m < 64) m += 12;
            a.Add(1, Marimba(m, 0.5f, a.Seed()), a.T(bar, s * 0.5), 0.7f, 0.3f, 0.2f);
        }

        // Layer 2: cowbell, trombone pads, timbale fills.
        for (int q = 0; q < 4; ++q) a.Add(2, Cowbell(q == 0 ? 0.7f : 0.45f), a.T(bar, q), 0.25f, 0.45f, 0.05f);
        if (bar % 2 == 0) {
            a.Add(2, Trombone(c.tones[0], a.Beats(3.7), 0.5f, a.Seed()), a.T(bar, 0), 0.3f, 0.25f, 0.25f);
            a.Add(2, Trombone(c.tones[1], a.Beats(3.7), 0.45f, a.Seed()), a.T(bar, 0), 0.25f, 0.3f, 0.25f);
        } else {
            const Chord& prev = chords[static_cast<size_t>(bar - 1)];
            // Even bars start a new pad, but an odd bar does so only when the bass root changes.
            // Here that leaves just bar 15 without one, as it repeats the E of bar 14. An odd bar
            // is at least 1, so bar - 1 is a valid index.
            if (prev.bass != c.bass) {
                a.Add(2, Trombone(c.tones[0], a.Beats(3.7), 0.5f, a.Seed()), a.T(bar, 0), 0.3f, 0.25f, 0.25f);
                a.Add(2, Trombone(c.tones[1], a.Beats(3.7), 0.45f, a.Seed()), a.T(bar, 0), 0.25f, 0.3f, 0.25f);
            }
        }
        if (fill) {
            static constexpr double kTim[8] = {520, 520, 470, 470, 420, 420, 380, 380};
            // Eight quarter-beat hits from beat 2, falling in pitch pair by pair while the
            // velocity climbs from 0.5 to 0.85. They lead the snare run by one beat.
            for (int k = 0; k < 8; ++k) a.Add(2, Timbale(0.5f + 0.05f * k, kTim[k], a.Seed()), a.T(bar, 2 + k * 0.25), 0.35f, -0.2f, 0.15f);
        }
    }
    // The lead in layer 0, the second trumpet a diatonic third below in layer 2.
    for (const Note& n : melody) {
        const Chord& c = chords[static_cast<size_t>(n.bar)];
        // Sounding for 92 percent of the written length leaves a small gap, so repeated or
        // adjacent notes are heard apart.
        a.Add(0, Trumpet(n.midi, a.Beats(n.len) * 0.92, 0.8f, a.Seed()), a.T(n.bar, n.beat), 0.5f, 0.08f, 0.3f);
        // A bass of 40 marks the E chord in this table. Over it, a lead note of 71 gets 68, the
        // chord's G sharp, where the plain minor set would give 67 and clash. A new chord on the
        // same root would also select harmonic.
        const PitchSet& s = c.bass == 40 ? harmonic : minor;
        a.Add(2, Trumpet(ThirdBelow(n.midi, s), a.Beats(n.len) * 0.92, 0.7f, a.Seed()), a.T(n.bar, n.beat) + 0.006, 0.4f, -0.25f, 0.3f);
    }
    return a.Finish(0.5f, 0.78f);
}

// Menu_Loop: F major, 96 bpm, eight bars: nylon guitar and marimba over a
// soft bolero kit (layer 0), accordion and guiro (layer 1), whistle counter
// line and glockenspiel (layer 2).
std::vector<Stereo> RenderMenuLoop() {
    constexpr int kBars = 8;
    Arranger a(96, kBars, 0, true, 3, 0x3E7A);
    const Chord F{41, {53, 57, 60, 65}}, Dm{38, {50, 57, 62, 65}}, Bb{46, {53, 58, 62, 65}}, C{48, {52, 55, 60, 64}},
        Gm{43, {55, 58, 62, 67}};
    const std::array<Chord, kBars> chords{F, Dm, Bb, C, F, Dm, Gm, C};
    const std::vector<Note> melody{
        {0, 0, 1, 81},   {0, 1, 0.5, 84}, {0, 1.5, 0.5, 81}, {0, 2, 1.5, 77}, {0, 3.5, 0.5, 79},
        {1, 0, 1, 81},   {1, 1, 0.5, 77}, {1, 1.5, 1.5, 74}, {1, 3, 0.5, 76}, {1, 3.5, 0.5, 77},
        {2, 0, 1, 77},   {2, 1, 0.5, 74}, {2, 1.5, 1, 70},   {2, 2.5, 0.5, 74}, {2, 3, 1, 77},
        {3, 0, 1.5, 76}, {3, 1.5, 0.5, 79}, {3, 2, 1, 84},   {3, 3, 1, 82},
        {4, 0, 0.5, 81}, {4, 0.5, 0.5, 79}, {4, 1, 1, 81},   {4, 2, 1, 84},   {4, 3, 1, 81},
        {5, 0, 0.5, 77}, {5, 0.5, 0.5, 76}, {5, 1, 1, 77},   {5, 2, 1, 81},   {5, 3, 1, 74},
        {6, 0, 1, 74},   {6, 1, 0.5, 79}, {6, 1.5, 1.5, 82}, {6, 3, 0.5, 81}, {6, 3.5, 0.5, 79},
        {7, 0, 1, 76},   {7, 1, 1, 79},   {7, 2, 1.5, 72},
    };
    const std::vector<Note> counter{
        {0, 0, 3, 72}, {0, 3, 1, 69}, {1, 0, 3, 74}, {1, 3, 1, 77}, {2, 0, 2, 74}, {2, 2, 2, 77},
        {3, 0, 2, 76}, {3, 2, 1, 79}, {3, 3, 1, 76}, {4, 0, 3, 77}, {4, 3, 1, 76}, {5, 0, 2, 74},
        {5, 2, 2, 69}, {6, 0, 2, 70}, {6, 2, 2, 74}, {7, 0, 2, 72}, {7, 2, 2, 76},
    };
    // In beats: offbeats come 0.06 beat late, which is 37.5 ms at 96 bpm.
    const double swing = 0.06;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[static_cast<size_t>(bar)];
        // The index wraps, so the last bar leads its bass back to the F that opens the loop.
        const Chord& next = chords[static_cast<size_t>((bar + 1) % kBars)];
        // Layer 0.
        a.Add(0, Kick(0.7f, a.Seed(), 0.6), a.T(bar, 0), 0.7f, 0, 0);
        a.Add(0, Kick(0.55f, a.Seed(), 0.6), a.T(bar, 2), 0.6f, 0, 0);
        a.Add(0, Rim(0.7f, a.Seed()), a.T(bar, 1), 0.3f, 0.15f, 0.15f);
        a.Add(0, Rim(0.7f, a.Seed()), a.T(bar, 3), 0.3f, 0.15f, 0.15f);
        a.Add(0, Rim(0.4f, a.Seed()), a.T(bar, 3.5 + swing), 0.2f, 0.15f, 0.15f);
        for (int s = 0; s < 8; ++s)
            a.Add(0, Shaker(s % 2 ? 0.45f : 0.7f, a.Seed()), a.T(bar, s * 0.5 + (s % 2 ? swing : 0)), 0.22f, 0.5f, 0.05f);
        a.Add(0, Bass(c.bass, a.Beats(1.4), 0.75f), a.T(bar, 0), 0.6f, 0, 0);
        a.Add(0, Bass(c.bass + 7, a.Beats(0.9), 0.65f), a.T(bar, 2), 0.55f, 0, 0);
        // A semitone from the next root, on the side the line comes from: from F (41) to Dm (38)
        // it is 39, and from Bb (46) to C (48) it is 47.
        const int approach = next.bass + (next.bass > c.bass ? -1 : 1);
        // The octave is used only when it lies no more than five semitones above the approach
        // note. That happens in bar 1, from Dm (38) to Bb (46): the approach is 45 and the octave
        // 50, so 50 is played.
        a.Add(0, Bass(c.bass + 12 > approach + 5 ? approach : c.bass + 12, a.Beats(0.4), 0.6f), a.T(bar, 3.5), 0.5f, 0, 0);
        // Indexes into the chord's four tones, one per half beat. The plucks are held for 1.2
        // beats, so neighbouring notes ring into each other.
        static constexpr int kArp[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int s = 0; s < 8; ++s) {
            a.Add(0, Guitar(c.tones[static_cast<size_t>(kArp[s])], a.Beats(1.2), 0.5f, a.Seed(), 0.35f, 0.9965f),
                  a.T(bar, s * 0.5 + (s % 2 ? swing : 0)), 0.5f, -0.3f, 0.25f);
        }
        // Layer 1.
        for (int h = 0; h < 2; ++h) {
            // Starts at 1, leaving the lowest chord tone to the guitar and the bass.
            for (int k = 1; k < 4; ++k)
                a.Add(1, Accordion(c.tones[static_cast<size_t>(k)], a.Beats(1.75), 0.5f), a.T(bar, h * 2), 0.36f, -0.35f, 0.25f);
            a.Add(1, Accordion(c.tones[2] + 12, a.Beats(0.4), 0.35f), a.T(bar, h * 2 + 1.5 + swing), 0.25f, -0.35f, 0.25f);
        }
        for (int q = 0; q < 4; ++q) a.Add(1, Guiro(q % 2 ? 0.4f : 0.6f, a.Seed()), a.T(bar, q), 0.35f, 0.55f, 0.05f);
        // Layer 2 sparkle.
        a.Add(2, Glock(c.tones[3] + 24 - (c.tones[3] + 24 > 96 ? 12 : 0), 0.5f), a.T(bar, 0), 0.4f, 0.4f, 0.35f);
    }
    for (const Note& n : melody) MarimbaNote(a, 0, n, 0.8f, 0.15f, 0.3f);
    for (const Note& n : counter)
        a.Add(2, Whistle(n.midi, a.Beats(n.len) * 0.95, 0.6f, a.Seed()), a.T(n.bar, n.beat), 0.6f, -0.15f, 0.4f);
    return a.Finish(0.55f, 0.82f);
}

// Menu_Intro: a four-bar fanfare in F that ends on the dominant and hands
// over to Menu_Loop's first beat.
Stereo RenderMenuIntro() {
    // One layer, not looped: four bars last 10 s, and kIntroTail brings the clip to 10.59 s. That
    // tail has to hold the end of the last notes and the reverb, as nothing wraps.
    Arranger a(96, 4, kIntroTail, false, 1, 0x1A7F);
    const PitchSet major{5, 7, 9, 10, 0, 2, 4};
    // The steps of 0.333 beat are triplets. The last note sounds for 2.2 * 0.93, about 2.05 beats,
    // from beat 2, so it just crosses the final bar line into the tail.
    const std::vector<Note> fanfare{
        {0, 0, 0.3, 72}, {0, 0.333, 0.3, 72}, {0, 0.667, 0.3, 72}, {0, 1, 2, 77}, {0, 3, 1, 81},
        {1, 0, 0.5, 79}, {1, 0.5, 0.5, 77}, {1, 1, 1, 74}, {1, 2, 1, 70}, {1, 3, 1, 74},
        {2, 0, 0.3, 72}, {2, 0.333, 0.3, 72}, {2, 0.667, 0.3, 72}, {2, 1, 2, 79}, {2, 3, 1, 82},
        {3, 0, 0.5, 81}, {3, 0.5, 0.5, 79}, {3, 1, 1, 76}, {3, 2, 2.2, 79},
    };
    const Chord F{41, {53, 57, 60, 65}}, Bb{46, {53, 58, 62, 65}}, C7{48, {52, 58, 60, 64}};
    const std::array<Chord, 4> chords{F, Bb, C7, C7};
    for (const Note& n : fanfare) {
        a.Add(0, Trumpet(n.midi, a.Beats(n.len) * 0.93, 0.85f, a.Seed()), a.T(n.bar, n.beat), 0.5f, 0.1f, 0.35f);
        a.Add(0, Trumpet(ThirdBelow(n.midi, major), a.Beats(n.len) * 0.93, 0.7f, a.Seed()), a.T(n.bar, n.beat) + 0.006, 0.38f, -0.2f,
              0.35f);
    }
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[static_cast<size_t>(bar)];
        // The last bass note is held 0.2 beat, or 0.125 s, beyond the bar line, so the low end
        // does not stop before the loop takes over.
        a.Add(0, Bass(c.bass, a.Beats(bar == 3 ? 4.2 : 3.8), 0.8f), a.T(bar, 0), 0.55f, 0, 0);
        for (int q = 0; q < 4; ++q) {
            // Bar 3 keeps only its first two strums; the held chord and the rolls below start on
            // beat 2.
            if (bar == 3 && q > 1) break;
            for (size_t k = 0; k < c.tones.size(); ++k)
                a.Add(0, Guitar(c.tones[k], a.Beats(q == 3 ? 0.9 : 0.45), 0.6f, a.Seed(), 0.55f, 0.995f), a.T(bar, q) + 0.008 * k, 0.4f,
                      -0.3f, 0.2f);
        }
    }
    a.Add(0, Crash(0.8f, a.Seed()), a.T(0, 0), 0.4f, -0.2f, 0.2f);
    // The drum is tuned to the bass root of its bar: 41 under the F of bar 0, and 48 under the C7
    // of bar 2.
    a.Add(0, Timpani(41, 0.9f, a.Seed()), a.T(0, 0), 0.6f, 0.1f, 0.2f);
    a.Add(0, Timpani(48, 0.8f, a.Seed()), a.T(2, 0), 0.55f, 0.1f, 0.2f);
    // Bar four: a chord held over a snare roll that swells into the loop.
    for (int k = 0; k < 4; ++k)
        a.Add(0, Guitar(chords[3].tones[static_cast<size_t>(k)], a.Beats(2.1), 0.65f, a.Seed(), 0.55f, 0.997f), a.T(3, 2) + 0.01 * k, 0.4f, -0.3f,
              0.25f);
    // Sixteen strokes an eighth of a beat apart fill beats 2 and 3, with velocity rising from 0.25
    // to 0.925.
    for (int k = 0; k < 16; ++k) {
        const float v = 0.25f + 0.045f * k;
        a.Add(0, Snare(v, a.Seed()), a.T(3, 2 + k * 0.125), 0.45f, 0.05f, 0.15f);
    }
    // Half as dense as the snare, so each timpani stroke is written on the same time as every
    // second snare stroke.
    for (int k = 0; k < 8; ++k) a.Add(0, Timpani(48, 0.35f + 0.06f * k, a.Seed()), a.T(3, 2 + k * 0.25), 0.3f, 0.1f, 0.15f);
    std::vector<Stereo> out = a.Finish(0.5f, 0.8f);
    // With one layer the vector has a single element. front() returns a reference, so without
    // std::move the whole clip would be copied.
    return std::move(out.front());
}

}  // namespace sfx
