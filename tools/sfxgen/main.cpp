// sfxgen: synthesises every sound the game plays: short effects as 16-bit
// WAV (the game holds them decoded), music and the crowd loop as Ogg Vorbis
// (the game streams them from disk).
//
//   sfxgen OUT_DIR      writes OUT_DIR/sfx/*.wav, OUT_DIR/{loops,music}/*.ogg
//
// Clips are rendered in parallel from fixed seeds, measured, and brought to
// per-clip loudness targets so no effect jumps out of the mix.
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/sfxgen/Dsp.h"
#include "tools/sfxgen/Music.h"
#include "tools/sfxgen/Sfx.h"

namespace fs = std::filesystem;
using namespace sfx;

namespace {

// Loudness after a rough K-weighting (low cut, presence lift), in dB of mean
// square: the loudest 400 ms window for effects, the gated mean for music.
struct Loudness {
    double shortTermMax = -120;
    double integrated = -120;
};

Loudness Measure(const Stereo& s, bool stereo) {
    Mono power(s.size());
    for (int ch = 0; ch < (stereo ? 2 : 1); ++ch) {
        const Mono& x = ch == 0 ? s.l : s.r;
        Biquad hp, shelf;
        hp.HighPass(60, 0.5);
        shelf.HighShelf(1500, 4);
        for (size_t i = 0; i < x.size(); ++i) {
            float v = shelf.Process(hp.Process(x[i]));
            power[i] += v * v;
        }
    }
    const size_t win = Samples(0.4), hop = Samples(0.1);
    Loudness out;
    double gatedSum = 0;
    size_t gatedN = 0;
    for (size_t start = 0; start == 0 || start + win <= power.size(); start += hop) {
        double sum = 0;
        for (size_t i = start; i < std::min(power.size(), start + win); ++i) sum += power[i];
        const double ms = sum / static_cast<double>(win);
        const double db = 10 * std::log10(ms + 1e-12);
        out.shortTermMax = std::max(out.shortTermMax, db);
        if (db > -50) {
            gatedSum += ms;
            ++gatedN;
        }
        if (start + win >= power.size()) break;
    }
    if (gatedN) out.integrated = 10 * std::log10(gatedSum / static_cast<double>(gatedN));
    return out;
}

float PeakOf(const Stereo& s) { return std::max(Peak(s.l), Peak(s.r)); }

constexpr float kPeakCeiling = 0.89f;  // -1 dBFS

// Gain to reach `target` dB, held under the peak ceiling.
float GainFor(double measured, double target, float peak) {
    float g = DbToGain(target - measured);
    if (peak * g > kPeakCeiling) g = kPeakCeiling / peak;
    return g;
}

// Vorbis quality on libsndfile's 0..1 scale: about 160 kb/s for these
// mixes, a tenth of the WAV, with nothing audible lost.
constexpr double kVorbisQuality = 0.5;

bool MoveIntoPlace(const fs::path& tmp, const fs::path& path) {
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: cannot move %s into place: %s\n", tmp.string().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

// The encoder keeps the exact frame count, so a loop's length (and the
// layers' alignment) survives; floats go in undithered, Vorbis has no bit depth.
bool WriteOgg(const fs::path& path, const Stereo& s) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const fs::path tmp = path.string() + ".tmp";
    SNDFILE* f = sf_open(tmp.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "sfxgen: cannot write %s: %s\n", tmp.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    double quality = kVorbisQuality;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    std::vector<float> pcm(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        pcm[2 * i] = std::clamp(s.l[i], -1.f, 1.f);
        pcm[2 * i + 1] = std::clamp(s.r[i], -1.f, 1.f);
    }
    const sf_count_t frames = static_cast<sf_count_t>(s.size());
    const bool ok = sf_writef_float(f, pcm.data(), frames) == frames;
    sf_close(f);
    if (!ok) {
        std::fprintf(stderr, "sfxgen: short write on %s\n", tmp.string().c_str());
        return false;
    }
    return MoveIntoPlace(tmp, path);
}

// Effects are mono: the left channel of the synthesised pair.
bool WriteWav(const fs::path& path, const Stereo& s, uint64_t seed) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const fs::path tmp = path.string() + ".tmp";
    SNDFILE* f = sf_open(tmp.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "sfxgen: cannot write %s: %s\n", tmp.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    // TPDF dither keeps quiet tails from turning into grit at 16 bits.
    Rng rng(seed);
    std::vector<short> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const float v = s.l[i] * 32767.f + (rng.Uniform() - rng.Uniform());
        pcm[i] = static_cast<short>(std::clamp(std::lround(v), -32768l, 32767l));
    }
    const sf_count_t frames = static_cast<sf_count_t>(s.size());
    const bool ok = sf_writef_short(f, pcm.data(), frames) == frames;
    sf_close(f);
    if (!ok) {
        std::fprintf(stderr, "sfxgen: short write on %s\n", tmp.string().c_str());
        return false;
    }
    return MoveIntoPlace(tmp, path);
}

struct Report {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::atomic<bool> failed{false};
    void Add(std::string line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(line));
    }
};

std::string Describe(const std::string& name, const Stereo& s, bool stereo) {
    const Loudness l = Measure(s, stereo);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%-34s %6.2f s  peak %6.1f dB  loud %6.1f dB  mean %6.1f dB", name.c_str(),
                  static_cast<double>(s.size()) / kRate, 20 * std::log10(PeakOf(s) + 1e-9), l.shortTermMax, l.integrated);
    return buf;
}

// All layers of a track get one gain so they keep their balance. The base
// layer is what plays most of the time, so it sets the level; the full stack
// only has to stay under the ceiling.
void WriteTrack(const fs::path& dir, const std::string& name, std::vector<Stereo> layers, double target, Report& report) {
    Stereo sum(layers.front().size());
    for (const Stereo& l : layers) AddStereo(sum, l);
    const float g = GainFor(Measure(layers.front(), true).integrated, target, PeakOf(sum));
    for (size_t k = 0; k < layers.size(); ++k) {
        Scale(layers[k], g);
        const std::string file = layers.size() == 1 ? name : name + "_L" + std::to_string(k);
        if (!WriteOgg(dir / (file + ".ogg"), layers[k])) report.failed = true;
        report.Add(Describe("music/" + file, layers[k], true));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen OUT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    for (const char* sub : {"sfx", "loops", "music"}) {
        fs::create_directories(out / sub, ec);
        if (ec) {
            std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", (out / sub).string().c_str(), ec.message().c_str());
            return 1;
        }
    }
    // Music and loops were WAV once: stale copies would only take up room.
    for (const char* sub : {"loops", "music"})
        for (const auto& entry : fs::directory_iterator(out / sub, ec))
            if (entry.path().extension() == ".wav") fs::remove(entry.path(), ec);
    const auto started = std::chrono::steady_clock::now();
    Report report;
    std::vector<std::function<void()>> jobs;
    // The long renders first so the pool stays busy to the end.
    jobs.emplace_back([&] { WriteTrack(out / "music", "Game_Loop", RenderGameLoop(), -18, report); });
    jobs.emplace_back([&] { WriteTrack(out / "music", "Menu_Loop", RenderMenuLoop(), -18, report); });
    jobs.emplace_back([&] {
        Stereo crowd = RenderCrowdLoop();
        Scale(crowd, GainFor(Measure(crowd, true).integrated, -17, PeakOf(crowd)));
        if (!WriteOgg(out / "loops" / "Background_Shouts_Loop.ogg", crowd)) report.failed = true;
        report.Add(Describe("loops/Background_Shouts_Loop", crowd, true));
    });
    jobs.emplace_back([&] {
        std::vector<Stereo> intro;
        intro.push_back(RenderMenuIntro());
        WriteTrack(out / "music", "Menu_Intro", std::move(intro), -18, report);
    });
    for (const EffectDef& e : Effects()) {
        jobs.emplace_back([&out, &report, e] {
            Mono m = e.render();
            Stereo s;
            s.l = std::move(m);
            s.r.assign(s.l.size(), 0.f);
            Scale(s.l, GainFor(Measure(s, false).shortTermMax, e.loudness, Peak(s.l)));
            if (!WriteWav(out / "sfx" / (e.name + ".wav"), s, e.name.size())) report.failed = true;
            report.Add(Describe("sfx/" + e.name, s, false));
        });
    }
    std::atomic<size_t> next{0};
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) jobs[i]();
        });
    for (auto& t : pool) t.join();
    std::sort(report.lines.begin(), report.lines.end());
    for (const auto& l : report.lines) std::printf("%s\n", l.c_str());
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sfxgen: %zu clips in %.2f s\n", report.lines.size(), secs);
    return report.failed ? 1 : 0;
}
