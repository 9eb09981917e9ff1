// A kill at any frame of a won round leaves the round's progress and its
// score both stored or neither. A bot plays the first round once through the
// driver and its commands are recorded; each later run replays them on a
// fresh data folder up to the winning chain, steps k frames, and is killed.
// For an adult the score is kept in the device's offline record and in the
// cloud record: either counts as stored.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DriverProcess.h"
#include "tests/support/PlayingBot.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kFrame = 0.05;
constexpr const char* kProgressKey = "Round_Progress_Campaign_00";
constexpr const char* kScoreKey = "Puntuacion_0_0";

// Killed, not quit, when it goes: a kill is what the test is about.
class Game : public testsupport::DriverProcess {
public:
    Game(const fs::path& dir, const char* scene) : DriverProcess(dir, scene, 2) {}
    ~Game() { Kill(); }
};

using testsupport::bot::Chain;
using testsupport::bot::ChainFinder;
using testsupport::bot::Cell;
using testsupport::bot::Signature;

const std::set<Chain> kNoneBanned;

struct Recording {
    std::vector<json> commands;  // everything but reads, in order
    size_t winningDrag = 0;      // index of the chain that won the round
    std::string boardBeforeWin;  // the board that chain was drawn on
    int framesToWin = 0;         // frames stepped after it until the progress was seen
};

// How a run starts: a child's match straight away, or an adult's, whose
// score goes to the device's offline record and then to the cloud.
enum class Player { Child, Adult };

const char* StartScene(Player p) { return p == Player::Child ? "Gameplay" : nullptr; }

// The first round, played by the bot on a fresh folder.
void PlayFirstRound(const fs::path& dir, Player player, Recording& rec) {
    Game game(dir, StartScene(player));
    ASSERT_TRUE(game.ok());
    auto send = [&](const json& c) {
        rec.commands.push_back(c);
        return game.Send(c);
    };
    auto step = [&](int frames) { send({{"cmd", "step"}, {"frames", frames}, {"frameTime", kFrame}}); };
    if (player == Player::Adult) {
        // The onboarding: age 30, a name, signed in on the title screen.
        for (const json& c : {json{{"cmd", "step"}, {"seconds", 2}},
                              json{{"cmd", "type_text"}, {"path", "LoginCanvas/Age/Card/Age"}, {"text", "30"}},
                              json{{"cmd", "step"}, {"frames", 2}},
                              json{{"cmd", "press"}, {"path", "LoginCanvas/Age/Card/Confirm"}},
                              json{{"cmd", "step"}, {"frames", 2}},
                              json{{"cmd", "type_text"}, {"path", "LoginCanvas/Credentials_Android/Card/Name"}, {"text", "Ana"}},
                              json{{"cmd", "step"}, {"frames", 2}},
                              json{{"cmd", "press"}, {"path", "LoginCanvas/Credentials_Android/Card/Confirm"}}})
            ASSERT_EQ(send(c).value("ok", false), true) << c;
        for (int i = 0; i < 40; ++i) {
            send({{"cmd", "cloud_flush"}});
            step(5);
        }
        const json s = game.State();
        ASSERT_EQ(s["scene"], "TitleScreen");
        ASSERT_NE(s["accounts"].value("userID", ""), "") << "not signed in";
        ASSERT_EQ(send({{"cmd", "load"}, {"scene", "Gameplay"}}).value("ok", false), true);
    }
    step(10);
    int framesSinceDrag = 0;
    std::string lastBoard;
    size_t lastDrag = 0;
    for (int i = 0; i < 6000; ++i) {
        const json s = game.State();
        ASSERT_TRUE(s.is_object());
        if (s["prefs"].value(kProgressKey, 0) == 1) {
            rec.winningDrag = lastDrag;
            rec.boardBeforeWin = lastBoard;
            rec.framesToWin = framesSinceDrag;
            for (size_t c = lastDrag + 1; c < rec.commands.size(); ++c)
                ASSERT_EQ(rec.commands[c]["cmd"], "step") << "the win was not the chain's alone: " << rec.commands[c];
            // The reference is read back, not killed: a clean quit has its writes on disk.
            ASSERT_EQ(game.Close(), 0);
            return;
        }
        const json& hud = s["hud"];
        const json& board = s["board"];
        if (!hud.is_object() || !board.is_object() || !s["fight"].is_object()) {
            step(5);
            framesSinceDrag += 5;
            continue;
        }
        ASSERT_FALSE(hud["gameOver"].get<bool>()) << "the bot lost the first round";
        if (hud["paths"]["tutorialClose"].is_string()) {
            send({{"cmd", "press"}, {"path", hud["paths"]["tutorialClose"]}});
        } else if (board["settled"].get<bool>() && board["inputActive"].get<bool>() &&
                   !hud["nextFightRunning"].get<bool>()) {
            const Chain chain = ChainFinder(board, s["fight"]["enemyColor"], -1, kNoneBanned).Best();
            ASSERT_GE(chain.size(), 3u) << "no chain on the board";
            json cells = json::array();
            for (const Cell& c : chain) cells.push_back({c.first, c.second});
            lastBoard = Signature(board);
            lastDrag = rec.commands.size();
            framesSinceDrag = 0;
            send({{"cmd", "drag"}, {"cells", cells}, {"seconds", 0.04 * static_cast<double>(chain.size())}});
        }
        step(5);
        framesSinceDrag += 5;
    }
    FAIL() << "the first round did not end";
}

struct Stored {
    int progress = 0;
    int score = 0;  // the best of where the player's score may be kept
};

// The first world's entry of either character in a score record's JSON.
int RecordScore(const std::string& text) {
    const json j = json::parse(text, nullptr, false);
    int best = 0;
    if (!j.is_object()) return 0;
    for (const char* key : {"m_Score_Kesto", "m_Score_Lumbo"})
        if (j.contains(key) && j[key].is_array() && !j[key].empty() && j[key][0].is_number())
            best = std::max(best, j[key][0].get<int>());
    return best;
}

// Read back by a restarted game on the same folder: the preferences before
// any frame runs; for an adult then the cloud, once signed in again.
Stored ReadBack(const fs::path& dir, Player player) {
    Game game(dir, nullptr);
    Stored out;
    if (!game.ok()) return out;
    out.progress = game.Send({{"cmd", "prefs_get"}, {"key", kProgressKey}})["value"].get<int>();
    if (player == Player::Child) {
        out.score = game.Send({{"cmd", "prefs_get"}, {"key", kScoreKey}})["value"].get<int>();
    } else {
        out.score = RecordScore(
            game.Send({{"cmd", "prefs_get"}, {"key", "OfflineScores"}, {"type", "string"}})["value"].get<std::string>());
        std::string uid;
        for (int i = 0; i < 40; ++i) {
            game.Send({{"cmd", "cloud_flush"}});
            game.Send({{"cmd", "step"}, {"frames", 5}, {"frameTime", kFrame}});
            uid = game.State()["accounts"].value("userID", "");
        }
        if (!uid.empty()) {
            const json read = game.Send({{"cmd", "cloud_get"}, {"instance", "main"}, {"path", "users_scores/" + uid + "/score"}});
            if (read["value"].is_string()) out.score = std::max(out.score, RecordScore(read["value"].get<std::string>()));
        }
    }
    game.Send({{"cmd", "quit"}});
    return out;
}

class WinKill : public testing::TestWithParam<Player> {};

TEST_P(WinKill, AKillAtAnyFrameOfAWonRoundLeavesItsProgressAndScoreBothOrNeither) {
    const Player player = GetParam();
    const fs::path root = fs::temp_directory_path() / ("lucha-winkill-" + std::to_string(getpid()));
    fs::remove_all(root);
    Recording rec;
    PlayFirstRound(root / "reference", player, rec);
    if (HasFatalFailure()) return;
    ASSERT_GT(rec.framesToWin, 0);
    const Stored reference = ReadBack(root / "reference", player);
    ASSERT_EQ(reference.progress, 1);
    ASSERT_GT(reference.score, 0);

    // From the winning chain's press to a few frames past the write.
    const int last = rec.framesToWin + 5;
    int neither = 0, both = 0;
    for (int k = 0; k <= last; ++k) {
        SCOPED_TRACE("killed " + std::to_string(k) + " frames after the winning chain");
        const fs::path dir = root / ("k" + std::to_string(k));
        {
            Game game(dir, StartScene(player));
            ASSERT_TRUE(game.ok());
            for (size_t c = 0; c < rec.winningDrag; ++c) game.Send(rec.commands[c]);
            ASSERT_EQ(Signature(game.State()["board"]), rec.boardBeforeWin) << "the replay left the recorded match";
            game.Send(rec.commands[rec.winningDrag]);
            for (int f = 0; f < k; ++f) game.Send({{"cmd", "step"}, {"frames", 1}, {"frameTime", kFrame}});
            // Now and then a little later, so that some kills land inside the frame's commit.
            std::this_thread::sleep_for(std::chrono::microseconds(400 * (k % 3)));
            ASSERT_TRUE(game.Kill()) << "the game ended before the kill";
        }
        const Stored got = ReadBack(dir, player);
        if (got.progress == 0 && got.score == 0) ++neither;
        else if (got.progress == 1 && got.score == reference.score) ++both;
        else ADD_FAILURE() << "progress " << got.progress << ", score " << got.score << " (the win's score is "
                           << reference.score << ")";
        fs::remove_all(dir);
    }
    // The kills spanned the win: some before its write, some after.
    EXPECT_GT(neither, 0);
    EXPECT_GT(both, 0);
    std::printf("[ kills    ] %d frames: %d before the win's write, %d after\n", last + 1, neither, both);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Players, WinKill, testing::Values(Player::Child, Player::Adult),
                         [](const testing::TestParamInfo<Player>& p) {
                             return p.param == Player::Child ? "Child" : "Adult";
                         });

}  // namespace
