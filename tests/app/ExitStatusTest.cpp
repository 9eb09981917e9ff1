// How the game ends when it cannot play: the status a launcher or a script
// sees, and the one message a person reads, in headless and windowed runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A status of -1 is left only when popen itself fails; it matches no status in the case table, so
// that run is reported as a failure too.
struct GameRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the game through the shell and waits for its end. The env argument is a whole command
// prefix such as "env -u DISPLAY", so a run can unset variables as well as set them.
GameRun Game(const std::string& env, const std::string& args) {
    // Input comes from /dev/null, so a run that wrongly gets past its checks reads end of file
    // instead of waiting on the terminal.
    const std::string cmd = env + " \"" + LUCHA_BINARY + "\" " + args + " </dev/null 2>&1";
    GameRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    const int status = pclose(pipe);
    // A death by signal is mapped as shells do it: signal 11 gives 139. A crash can then never
    // pass for the expected 1 or 2.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The search resumes one character after each hit, so overlapping occurrences count separately:
// "aa" is found twice in "aaa".
int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

TEST(ExitStatus, AGameThatCannotPlaySaysWhyOnceAndExitsWithItsStatus) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("lucha-exits-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "empty-assets");
    fs::create_directories(dir / "half-assets" / "atlas");
    // With the index present, the check has to get past it and name the next file,
    // atlas/tables.json, as the first missing.
    std::ofstream(dir / "half-assets" / "atlas" / "index.json") << "{}";
    std::ofstream(dir / "a-file") << "not a folder";
    const std::string assets = std::string(" --assets \"") + LUCHA_ASSET_DIR + "\"";
    const std::string data = " --data-dir \"" + (dir / "data").string() + "\"";

    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string message;  // appears exactly once
    };
    const Case cases[] = {
        {"no such assets folder", "--assets /nonexistent/art" + data, 1,
         "missing or unreadable in /nonexistent/art (first missing: atlas/index.json"},
        {"an empty assets folder", "--assets \"" + (dir / "empty-assets").string() + "\"" + data, 1,
         "first missing: atlas/index.json"},
        {"half the assets", "--assets \"" + (dir / "half-assets").string() + "\"" + data, 1,
         "first missing: atlas/tables.json"},
        {"an unknown scene", "--scene Nope" + assets + data, 2,
         "no scene named 'Nope'; the scenes are: CampaignScreen Gallery Gameplay"},
        {"a file where the data folder should be", "--data-dir \"" + (dir / "a-file").string() + "\"" + assets, 1,
         "data folder " + (dir / "a-file").string() + " is not a folder"},
        {"a data folder below a file", "--data-dir \"" + (dir / "a-file" / "saves").string() + "\"" + assets, 1,
         "cannot create data folder"},
        {"an unknown option", "--nope", 2, "unknown option '--nope'"},
    };
    // Windowed: a display is named, so the game would open a window after its checks.
    const std::pair<const char*, std::string> modes[] = {
        {"headless", "env -u DISPLAY -u WAYLAND_DISPLAY"},
        {"windowed", "env DISPLAY=:lucha-none SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null"}};
    for (const auto& [mode, env] : modes) {
        for (const Case& c : cases) {
            const std::string args = std::string(mode) == "headless" ? "--headless " + c.args : c.args;
            const GameRun r = Game(env, args);
            EXPECT_EQ(r.status, c.status) << mode << ", " << c.name << ":\n" << r.output;
            // Exactly one, not at least one: a message that is both logged and printed would reach
            // the reader twice, since both streams are captured together.
            EXPECT_EQ(Count(r.output, c.message), 1) << mode << ", " << c.name << ":\n" << r.output;
            // The refusal has to come before the window does, so the output must hold no renderer
            // line in either mode.
            EXPECT_EQ(r.output.find("Renderer:"), std::string::npos) << mode << ", " << c.name << ": a window was opened";
        }
    }
    // None of the refused runs left a save behind.
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.db"));
    fs::remove_all(dir);
}

}  // namespace
