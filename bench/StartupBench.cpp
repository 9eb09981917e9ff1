// Whole-process figures of the game binary: start-up to the first frame of a
// scene, peak memory of a match (started at once, and reached through the
// menus), and the size of the generated assets. Each
// run starts the real executable with a fresh data folder, headless.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string GameBinary() {
    if (const char* env = std::getenv("LUCHA_BIN"); env && *env) return env;
    return LUCHA_GAME_BINARY;
}

struct RunResult {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Runs the game headless in `scene` for `gameSeconds`, output discarded. With
// `script` (driver commands, one JSON line each) it runs those instead, and
// the run counts as failed when the driver refused a command or never
// answered with `expect`.
RunResult RunGame(const std::string& scene, const char* gameSeconds, const std::vector<std::string>& script = {},
                  const std::string& expect = {}) {
    char dataTemplate[] = "/tmp/lucha_bench_XXXXXX";
    RunResult r;
    if (!mkdtemp(dataTemplate)) return r;
    const std::string bin = GameBinary();
    // Its own assets, whatever LUCHA_ASSETS says.
    const std::string assets = (fs::path(bin).parent_path() / "assets").string();
    std::vector<std::string> args{bin, "--headless", "--data-dir", dataTemplate, "--assets", assets};
    const std::string answers = script.empty() ? "/dev/null" : std::string(dataTemplate) + "/bench-answers.jsonl";
    // Without a script of its own the run steps the scene for the time given
    // (a run with no script at all would play the demo instead).
    const std::vector<std::string> lines =
        script.empty() ? std::vector<std::string>{std::string(R"({"cmd":"step","seconds":)") + gameSeconds + "}",
                                                  R"({"cmd":"quit"})"}
                       : script;
    if (script.empty()) args.insert(args.end(), {"--scene", scene});
    const std::string file = std::string(dataTemplate) + "/bench-script.jsonl";
    {
        std::ofstream out(file);
        for (const std::string& line : lines) out << line << '\n';
    }
    args.insert(args.end(), {"--script", file});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, answers.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        // Not the child's ru_maxrss: a spawned child starts on this process's
        // memory, and the kernel keeps that high-water mark across exec, so
        // it would report the benchmark's own size. The game's VmHWM (of its
        // own address space) is read until it exits; the peak comes at a
        // scene's start, long before the exit.
        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        long peakKb = 0;
        for (;;) {
            int code = 0;
            const pid_t done = waitpid(pid, &code, WNOHANG);
            if (done == pid) {
                r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                r.status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
                break;
            }
            if (done < 0) break;
            if (std::ifstream in(status); in)
                for (std::string line; std::getline(in, line);)
                    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::max(peakKb, std::atol(line.c_str() + 6));
            usleep(500);
        }
        r.peakMegabytes = static_cast<double>(peakKb) / 1024.0;
        if (!script.empty() && r.status == 0) {
            std::ifstream in(answers);
            const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (all.find(R"("ok":false)") != std::string::npos || all.find(expect) == std::string::npos) r.status = -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::error_code ec;
    fs::remove_all(dataTemplate, ec);
    return r;
}

double Minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// One run of the game per iteration: its wall time and its peak memory.
void MeasureRuns(benchmark::State& state, const std::string& scene, const char* gameSeconds,
                 const std::vector<std::string>& script = {}, const std::string& expect = {}) {
    for (auto _ : state) {
        const RunResult r = RunGame(scene, gameSeconds, script, expect);
        if (r.status != 0) {
            state.SkipWithError(script.empty() ? ("the game failed in " + scene).c_str() : "the game failed in its script");
            return;
        }
        state.SetIterationTime(r.seconds);
        state.counters["peak_MB"] = r.peakMegabytes;
    }
}

// Process start to the first frame of the scene (then exit): the wall time of
// `lucha-link --headless --scene NAME` stepping 0.02 s, reached through the
// first scene as every run is.
void Startup(benchmark::State& state, const std::string& scene) { MeasureRuns(state, scene, "0.02"); }
void BM_StartupToFirstFrameGameplay(benchmark::State& state) { Startup(state, "Gameplay"); }
void BM_StartupToFirstFrameTitleScreen(benchmark::State& state) { Startup(state, "TitleScreen"); }

auto kMin = [](const std::vector<double>& v) { return Minimum(v); };
BENCHMARK(BM_StartupToFirstFrameGameplay)
    ->UseManualTime()->Iterations(1)->Repetitions(5)->ComputeStatistics("min", kMin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstFrameTitleScreen)
    ->UseManualTime()->Iterations(1)->Repetitions(5)->ComputeStatistics("min", kMin)->Unit(benchmark::kMillisecond);

// Peak resident memory of 20 s of a match (`--scene Gameplay`, stepped 20 s).
void BM_PeakMemoryGameplay20s(benchmark::State& state) { MeasureRuns(state, "Gameplay", "20"); }
BENCHMARK(BM_PeakMemoryGameplay20s)
    ->UseManualTime()->Iterations(1)->Repetitions(5)->ComputeStatistics("min", kMin)->Unit(benchmark::kMillisecond);

// Peak resident memory of a new player's way into a match, as the player
// goes: the age and name of the first run, the title (choose, play), the map
// (play), then 20 s of the match; every scene change passes "Interloading".
void BM_PeakMemoryNewPlayerToGameplay20s(benchmark::State& state) {
    MeasureRuns(state, "", "",
                {R"({"cmd":"step","seconds":2})",
                 R"({"cmd":"type_text","path":"LoginCanvas/Age/Card/Age","text":"30"})",
                 R"({"cmd":"step","frames":2})",
                 R"({"cmd":"press","path":"LoginCanvas/Age/Card/Confirm"})",
                 R"({"cmd":"step","frames":2})",
                 R"({"cmd":"type_text","path":"LoginCanvas/Credentials_Android/Card/Name","text":"Ana"})",
                 R"({"cmd":"step","frames":2})",
                 R"({"cmd":"press","path":"LoginCanvas/Credentials_Android/Card/Confirm"})",
                 R"({"cmd":"step","seconds":3})",
                 R"({"cmd":"press","path":"TitleCanvas/ChooseButton"})",
                 R"({"cmd":"step","frames":2})",
                 R"({"cmd":"press","path":"TitleCanvas/PlayButton"})",
                 R"({"cmd":"step","seconds":3})",
                 R"({"cmd":"press","path":"Campaign/PlayButton"})",
                 R"({"cmd":"step","seconds":20})",
                 R"({"cmd":"state"})",
                 R"({"cmd":"quit"})"},
                R"("scene":"Gameplay")");
}
BENCHMARK(BM_PeakMemoryNewPlayerToGameplay20s)
    ->UseManualTime()->Iterations(1)->Repetitions(5)->ComputeStatistics("min", kMin)->Unit(benchmark::kMillisecond);

// Bytes of the generated assets beside the binary (build/assets), and of the
// atlases alone; build-system files there do not count.
void BM_GeneratedAssetsSize(benchmark::State& state) {
    const fs::path root = fs::path(GameBinary()).parent_path() / "assets";
    double total = 0, atlases = 0;
    for (auto _ : state) {
        total = atlases = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path rel = fs::relative(it->path(), root);
            const std::string top = rel.begin()->string();
            if (!it->is_regular_file() || top == "CMakeFiles" || top == "Makefile" || top == "cmake_install.cmake")
                continue;
            const double bytes = static_cast<double>(it->file_size());
            total += bytes;
            if (top == "atlas" || top == "CharacterResources") atlases += bytes;
        }
    }
    state.counters["assets_MB"] = total / 1e6;
    state.counters["atlases_MB"] = atlases / 1e6;
}
BENCHMARK(BM_GeneratedAssetsSize)->Iterations(1);

}  // namespace
