// Every preference write the driver acknowledged is on disk, however the
// game ends afterwards.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

// The defaults mark a start that failed, which the test detects by the pid and the null streams.
struct Game {
    pid_t pid = -1;
    FILE* in = nullptr;   // the game's standard input
    FILE* out = nullptr;  // its answers
};

// Launches the game with a pipe in each direction, so the test can wait for an answer before it
// sends more.
Game Start(const fs::path& dir) {
    int toGame[2], fromGame[2];
    if (::pipe(toGame) != 0 || ::pipe(fromGame) != 0) return {};
    Game g;
    g.pid = ::fork();
    // The child puts the pipe ends in place of its standard input and output and drops the ends
    // the parent uses. If exec fails it leaves through _exit, which skips the exit handlers and
    // stream buffers inherited from the test process.
    if (g.pid == 0) {
        ::dup2(toGame[0], 0);
        ::dup2(fromGame[1], 1);
        ::close(toGame[1]);
        ::close(fromGame[0]);
        const std::string data = dir.string();
        ::execl(LUCHA_BINARY, LUCHA_BINARY, "--headless", "--data-dir", data.c_str(), "--assets", LUCHA_ASSET_DIR,
                "--script", "-", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toGame[0]);
    ::close(fromGame[1]);
    g.in = ::fdopen(toGame[1], "w");
    g.out = ::fdopen(fromGame[0], "r");
    return g;
}

// Blocks until a line arrives; false means the stream ended or the line was not JSON.
bool ReadAnswer(FILE* out, nlohmann::json& answer) {
    char buf[8192];
    if (!std::fgets(buf, sizeof buf, out)) return false;
    answer = nlohmann::json::parse(buf, nullptr, false);
    return !answer.is_discarded();
}

TEST(DriverDurability, EveryAcknowledgedPrefsSetSurvivesSigkill) {
    // The seed differs from run to run, and the trace prints it on failure so the same choices can
    // be replayed.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const fs::path dir = fs::temp_directory_path() / ("lucha-durable-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int next = 0;
    std::vector<int> acknowledged;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Game g = Start(dir);
        ASSERT_GT(g.pid, 0);
        ASSERT_TRUE(g.in && g.out);
        const int first = next;
        const int killAfter = std::uniform_int_distribution<int>(1, 40)(rng);
        int last = first - 1;
        nlohmann::json answer;
        for (int i = first; i < first + killAfter; ++i) {
            // Frames run between writes, as in play; a write then its answer.
            std::fprintf(g.in, "{\"cmd\":\"step\",\"frames\":1}\n{\"cmd\":\"prefs_set\",\"key\":\"k%d\",\"value\":%d}\n", i, i);
            std::fflush(g.in);
            // Two commands were sent, so two answers are due: the first belongs to the step, and
            // the second overwrites it so that the check below sees the write.
            ASSERT_TRUE(ReadAnswer(g.out, answer));
            ASSERT_TRUE(ReadAnswer(g.out, answer));
            ASSERT_EQ(answer["ok"], true) << answer.dump();
            // Recorded after the answer has been checked, since the promise covers acknowledged
            // writes and no others.
            acknowledged.push_back(i);
            last = i;
        }
        // One more write in flight when the kill lands.
        std::fprintf(g.in, "{\"cmd\":\"prefs_set\",\"key\":\"k%d\",\"value\":%d}\n", last + 1, last + 1);
        std::fflush(g.in);
        // A random wait of up to two milliseconds lets the kill land at different moments of the
        // unanswered write.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(rng)));
        ::kill(g.pid, SIGKILL);
        int status = 0;
        ::waitpid(g.pid, &status, 0);
        std::fclose(g.in);
        std::fclose(g.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended early with status " << status;

        // The child has been reaped by now, so the test opens the store with no other process
        // using it.
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir / engine::PlayerPrefs::kFileName));
        // This round's and the earlier rounds' (the write in flight at each kill was never acknowledged).
        for (int i : acknowledged) ASSERT_EQ(engine::PlayerPrefs::GetInt("k" + std::to_string(i), -1), i);
        engine::PlayerPrefs::Close();
        // Skips the key that was in flight, as it may or may not have been stored. With first at 0
        // and killAfter at 3, k0 to k2 are acknowledged, k3 is in flight, and the next round
        // starts at 4.
        next = last + 2;
    }
    fs::remove_all(dir);
}

}  // namespace
