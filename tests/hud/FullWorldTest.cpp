// A bot plays the first world through the headless driver of the real
// executable, from round 1 to the victory screen, as a player would: it reads
// the board, draws the best chain it sees with the pointer, closes the
// tutorial panels and the adverts between rounds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/HudManager.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game process with its driver on a pair of pipes.
class Driver {
public:
    explicit Driver(const fs::path& dataDir, const char* scene = "Gameplay") {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        m_Pid = fork();
        if (m_Pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            close(in[1]);
            close(out[0]);
            const std::string data = dataDir.string();
            execl(LUCHA_BINARY, LUCHA_BINARY, "--headless", "--seed", "2", "--data-dir", data.c_str(), "--assets",
                  LUCHA_ASSET_DIR, "--scene", scene, "--script", "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_In = fdopen(in[1], "w");
        m_Out = fdopen(out[0], "r");
    }
    ~Driver() { Close(); }
    // Quits the game; its exit status (0 when it ended cleanly, sanitizers included).
    int Close() {
        if (m_In && m_Out) Send({{"cmd", "quit"}});  // its answer read before the pipe closes
        if (m_In) {
            std::fclose(m_In);
            m_In = nullptr;
        }
        if (m_Out) {
            std::fclose(m_Out);
            m_Out = nullptr;
        }
        int status = -1;
        if (m_Pid > 0 && waitpid(m_Pid, &status, 0) == m_Pid) {
            m_Pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return -1;
    }
    bool ok() const { return m_In && m_Out && m_Pid > 0; }

    json Send(const json& command) {
        const std::string line = command.dump() + "\n";
        std::fputs(line.c_str(), m_In);
        std::fflush(m_In);
        std::string answer;
        for (int c; (c = std::fgetc(m_Out)) != EOF && c != '\n';) answer.push_back(static_cast<char>(c));
        return json::parse(answer, nullptr, false);
    }
    json State() { return Send({{"cmd", "state"}})["state"]; }
    void Step(double seconds) { Send({{"cmd", "step"}, {"seconds", seconds}, {"frameTime", 0.05}}); }
    void Press(const std::string& path) { Send({{"cmd", "press"}, {"path", path}}); }
    // Swipes the campaign map's strip by `dx` driver pixels (negative: towards
    // the next world): down, moves on stepped frames, up.
    void Swipe(double dx) {
        const json rect = State()["campaign"]["slider"]["rect"];
        const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
        const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
        Send({{"cmd", "pointer"}, {"phase", "down"}, {"x", x}, {"y", y}});
        Send({{"cmd", "step"}, {"frames", 1}});
        for (int i = 1; i <= 8; ++i) {
            Send({{"cmd", "pointer"}, {"phase", "move"}, {"x", x + dx * i / 8}, {"y", y}});
            Send({{"cmd", "step"}, {"frames", 1}});
        }
        Send({{"cmd", "pointer"}, {"phase", "up"}, {"x", x + dx}, {"y", y}});
        Send({{"cmd", "step"}, {"frames", 1}});
    }

private:
    pid_t m_Pid = -1;
    FILE* m_In = nullptr;
    FILE* m_Out = nullptr;
};

using Cell = std::pair<int, int>;
using Chain = std::vector<Cell>;

// The chain the bot draws: the heaviest run of one colour through touching
// cells (the challenge colour hits twice as hard, a chained powerup fires and
// hits harder still), never the enemy's colour unless nothing else is left,
// and then the shortest.
class ChainFinder {
public:
    ChainFinder(const json& board, int enemy, int strong, const std::set<Chain>& banned)
        : m_Enemy(enemy), m_Strong(strong), m_Banned(banned) {
        for (const json& c : board["cells"]) {
            if (!c["valid"].get<bool>()) continue;
            const Cell cell{static_cast<int>(c["x"].get<double>()), static_cast<int>(c["y"].get<double>())};
            m_Colour[cell] = c["color"];
            if (c["powerup"].get<int>() >= 0) m_Powerups.insert(cell);
        }
    }
    Chain Best() {
        Search(false);
        if (m_Best.size() < 3) Search(true);
        return m_Best;
    }

private:
    void Search(bool enemyOnly) {
        m_Best.clear();
        m_EnemyOnly = enemyOnly;
        for (const auto& [cell, colour] : m_Colour) {
            if ((colour == m_Enemy) != enemyOnly) continue;
            Chain path{cell};
            m_Budget = 4000;
            Grow(path, colour);
        }
    }
    float Weight(const Chain& c) const {
        int powerups = 0;
        for (const Cell& x : c) powerups += static_cast<int>(m_Powerups.count(x));
        return static_cast<float>(c.size()) * (m_Colour.at(c.front()) == m_Strong ? 2.0f : 1.0f) *
               static_cast<float>(1 + 2 * powerups);
    }
    void Grow(Chain& path, int colour) {
        if (--m_Budget < 0) return;
        if (path.size() >= 3 && !m_Banned.count(path)) {
            if (m_EnemyOnly) {
                if (m_Best.empty()) m_Best = path;
                return;
            }
            if (m_Best.empty() || Weight(path) > Weight(m_Best)) m_Best = path;
        }
        if (path.size() >= 16) return;
        const Cell at = path.back();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const Cell n{at.first + dx, at.second + dy};
                const auto it = m_Colour.find(n);
                if (it == m_Colour.end() || it->second != colour) continue;
                if (std::find(path.begin(), path.end(), n) != path.end()) continue;
                path.push_back(n);
                Grow(path, colour);
                path.pop_back();
                if (m_EnemyOnly && !m_Best.empty()) return;
            }
    }

    std::map<Cell, int> m_Colour;
    std::set<Cell> m_Powerups;
    int m_Enemy, m_Strong;
    const std::set<Chain>& m_Banned;
    Chain m_Best;
    bool m_EnemyOnly = false;
    int m_Budget = 0;
};

std::string Signature(const json& board) {
    std::string s;
    for (const json& c : board["cells"]) s += c["x"].dump() + c["y"].dump() + c["color"].dump() + ";";
    return s;
}

TEST(FullWorld, ABotPlaysTheFirstWorldToTheVictoryScreen) {
    const fs::path dir = fs::temp_directory_path() / ("lucha-hud-world-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Driver game(dir);
        ASSERT_TRUE(game.ok());
        game.Step(1);
        // As the title screen leaves a first run: every stock powerup locked.
        for (int i = 0; i < 4; ++i)
            game.Send({{"cmd", "prefs_set"}, {"key", "Stock_Consumable" + std::to_string(i)}, {"value", -1}});
        ASSERT_TRUE(game.Send({{"cmd", "load"}, {"scene", "Gameplay"}})["ok"].get<bool>());
        game.Step(0.5);

        std::set<Chain> banned;
        std::string lastSignature;
        Chain lastChain;
        int chains = 0, tutorials = 0, adverts = 0, rounds = 0, lastRound = -1, losses = 0, lostRound = -1;
        std::set<std::string> roundTexts;
        json s;
        for (int i = 0; i < 20000; ++i) {
            s = game.State();
            ASSERT_TRUE(s.is_object());
            if (!s["hud"].is_object() || !s["board"].is_object() || !s["fight"].is_object()) {
                game.Step(0.25);
                continue;
            }
            const json& hud = s["hud"];
            const json& board = s["board"];
            const json& fight = s["fight"];
            if (hud["gameOver"].get<bool>() && !hud["win"].get<bool>()) {
                // Knocked out: try again, as a player would; the match resumes
                // at the round that was lost.
                ASSERT_LT(++losses, 25) << "lost in round " << fight["round"] << " after " << chains << " chains";
                lostRound = fight["round"];
                game.Step(1.2);
                const json paths = game.State()["hud"]["paths"];
                ASSERT_TRUE(paths["restart"].is_string());
                game.Press(paths["restart"]);
                game.Step(2);
                continue;
            }
            if (hud["gameOver"].get<bool>()) break;
            if (lostRound >= 0) {
                EXPECT_EQ(fight["round"], lostRound);
                lostRound = -1;
            }
            if (fight["round"].get<int>() != lastRound && lostRound < 0) {
                lastRound = fight["round"];
                ++rounds;
            }
            if (!hud["nextFightRunning"].get<bool>()) roundTexts.insert(hud["roundText"].get<std::string>());
            if (hud["paths"]["tutorialClose"].is_string()) {
                game.Press(hud["paths"]["tutorialClose"]);
                ++tutorials;
            } else if (s["ads"].is_object() && s["ads"].value("canClose", false)) {
                game.Press(s["ads"]["closePath"]);
                ++adverts;
            } else if (board["settled"].get<bool>() && board["inputActive"].get<bool>() &&
                       !hud["nextFightRunning"].get<bool>()) {
                // A drag that changed nothing (the chain did not take) is not tried again on that board.
                const std::string signature = Signature(board);
                if (signature == lastSignature) banned.insert(lastChain);
                else banned.clear();
                const json& ids = fight["comboIds"];
                const int strong = ids.is_array() && !ids.empty() ? ids[fight["challengeCounter"].get<size_t>()].get<int>() : -1;
                Chain chain = ChainFinder(board, fight["enemyColor"], strong, banned).Best();
                ASSERT_GE(chain.size(), 3u) << "no chain left on the board";
                json cells = json::array();
                for (const Cell& c : chain) cells.push_back({c.first, c.second});
                game.Send({{"cmd", "drag"}, {"cells", cells}, {"seconds", 0.04 * static_cast<double>(chain.size())}});
                lastSignature = signature;
                lastChain = chain;
                ++chains;
            }
            game.Step(0.25);
        }
        const json& hud = s["hud"];
        ASSERT_TRUE(hud["gameOver"].get<bool>()) << "still playing after " << chains << " chains";
        EXPECT_TRUE(hud["win"].get<bool>());
        EXPECT_TRUE(hud["beltWon"].get<bool>());
        EXPECT_EQ(rounds, 10);
        // The round counter showed every round, 1 to 10.
        EXPECT_EQ(roundTexts, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        EXPECT_GE(tutorials, 1);  // the first round teaches the game
        EXPECT_GE(adverts, 1);    // an interstitial between rounds (capped at three a session)
        game.Step(1.2);
        s = game.State();
        EXPECT_NE(std::find(s["hud"]["overlay"].begin(), s["hud"]["overlay"].end(), "victory"), s["hud"]["overlay"].end());
        EXPECT_TRUE(s["hud"]["paths"]["next"].is_string());
        EXPECT_TRUE(s["hud"]["paths"]["backToCampaign"].is_string());

        const json& prefs = s["prefs"];
        // Nine won rounds at 5 points, the world at 10; nothing was spent.
        EXPECT_EQ(prefs["StorePoints"], 55);
        EXPECT_EQ(s["hud"]["moneyText"], "55");
        EXPECT_EQ(prefs["Campaign_Progress0"], 1);
        EXPECT_EQ(prefs["Round_Progress_Campaign_00"], 10);
        EXPECT_EQ(prefs["Highscore_Color0"], 10);
        // The in-match store never opened (its start would have made every
        // powerup buyable), so the won world's powerup is unlocked with one
        // unit and the others stay locked.
        EXPECT_EQ(prefs["Stock_Consumable0"], 1);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(prefs["Stock_Consumable" + std::to_string(i)], -1) << i;
        const int score = s["fight"]["score"];
        EXPECT_GT(score, 0);
        EXPECT_EQ(prefs["Puntuacion_0_0"], score);
        EXPECT_EQ(s["hud"]["scoreText"], HudManager::ScoreToString(score));
        // The victory screen's map button lands on the map: world 0 won, world 1 open and selected.
        game.Press(s["hud"]["paths"]["backToCampaign"]);
        game.Step(2.5);
        s = game.State();
        ASSERT_EQ(s["scene"], "CampaignScreen");
        const json& map = s["campaign"];
        EXPECT_EQ(map["belts"], 1);
        EXPECT_EQ(map["selectedWorld"], 1);
        EXPECT_EQ(map["cards"][0]["mark"], "x10");
        EXPECT_EQ(map["cards"][1]["sprite"], "campaign_1");
        EXPECT_EQ(map["cards"][2]["sprite"], "campaign_2_locked");
        EXPECT_EQ(map["beltSlots"][0]["sprite"], "belt_medal_0");
        EXPECT_EQ(map["markers"], json::array({0}));
        EXPECT_TRUE(map["paths"]["play"].is_string());
        EXPECT_EQ(game.Close(), 0);
        std::printf("[ bot      ] %d chains, %d knock-outs, %d tutorial panels, %d adverts, score %d\n", chains, losses,
                    tutorials, adverts, score);
    }
    fs::remove_all(dir);
}

// The front half of a player's session: the map, a swipe, world 0, one won
// round, back to the map, and the round marker has moved on.
TEST(FullWorld, FromTheMapABotWinsARoundAndTheMarkerMovesOn) {
    const fs::path dir = fs::temp_directory_path() / ("lucha-hud-map-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Driver game(dir, "CampaignScreen");
        ASSERT_TRUE(game.ok());
        game.Step(1.5);
        json map = game.State()["campaign"];
        ASSERT_TRUE(map.is_object());
        EXPECT_EQ(map["belts"], 0);
        EXPECT_EQ(map["selectedWorld"], 0);
        EXPECT_EQ(map["markers"], json::array({0}));
        EXPECT_EQ(map["slider"]["state"], "resting");
        // One world on is locked: no markers and no play; back again, world 0 is open.
        game.Swipe(-200);
        map = game.State()["campaign"];
        EXPECT_EQ(map["selectedWorld"], 1);
        EXPECT_EQ(map["markers"], json::array());
        EXPECT_FALSE(map["playEnabled"].get<bool>());
        EXPECT_TRUE(map["paths"]["play"].is_null());
        game.Step(1.5);
        game.Swipe(200);
        game.Step(1.5);
        map = game.State()["campaign"];
        ASSERT_EQ(map["selectedWorld"], 0);
        ASSERT_EQ(map["slider"]["state"], "resting");
        EXPECT_EQ(map["markers"], json::array({0}));
        ASSERT_TRUE(map["paths"]["play"].is_string());
        game.Press(map["paths"]["play"]);
        game.Step(2);

        json s = game.State();
        ASSERT_EQ(s["scene"], "Gameplay");
        EXPECT_EQ(s["flow"]["campaignID"], 0);
        std::set<Chain> banned;
        std::string lastSignature;
        Chain lastChain;
        int chains = 0;
        for (int i = 0; i < 4000; ++i) {
            s = game.State();
            if (!s["hud"].is_object() || !s["board"].is_object() || !s["fight"].is_object()) {
                game.Step(0.25);
                continue;
            }
            const json& hud = s["hud"];
            const json& board = s["board"];
            const json& fight = s["fight"];
            ASSERT_FALSE(hud["gameOver"].get<bool>()) << "the first round was lost after " << chains << " chains";
            if (fight["round"].get<int>() >= 1 && !hud["nextFightRunning"].get<bool>()) break;
            if (hud["paths"]["tutorialClose"].is_string()) {
                game.Press(hud["paths"]["tutorialClose"]);
            } else if (s["ads"].is_object() && s["ads"].value("canClose", false)) {
                game.Press(s["ads"]["closePath"]);
            } else if (board["settled"].get<bool>() && board["inputActive"].get<bool>() &&
                       !hud["nextFightRunning"].get<bool>()) {
                const std::string signature = Signature(board);
                if (signature == lastSignature) banned.insert(lastChain);
                else banned.clear();
                const json& ids = fight["comboIds"];
                const int strong = ids.is_array() && !ids.empty() ? ids[fight["challengeCounter"].get<size_t>()].get<int>() : -1;
                Chain chain = ChainFinder(board, fight["enemyColor"], strong, banned).Best();
                ASSERT_GE(chain.size(), 3u) << "no chain left on the board";
                json cells = json::array();
                for (const Cell& c : chain) cells.push_back({c.first, c.second});
                game.Send({{"cmd", "drag"}, {"cells", cells}, {"seconds", 0.04 * static_cast<double>(chain.size())}});
                lastSignature = signature;
                lastChain = chain;
                ++chains;
            }
            game.Step(0.25);
        }
        ASSERT_EQ(s["fight"]["round"], 1) << "round 1 not won after " << chains << " chains";
        EXPECT_EQ(s["prefs"]["Round_Progress_Campaign_00"], 1);
        // Pause once the next round's banner is gone, then the map.
        for (int i = 0; i < 40 && !s["hud"]["paths"]["pause"].is_string(); ++i) {
            if (s["ads"].is_object() && s["ads"].value("canClose", false)) game.Press(s["ads"]["closePath"]);
            game.Step(0.25);
            s = game.State();
        }
        ASSERT_TRUE(s["hud"]["paths"]["pause"].is_string()) << s["hud"]["overlay"];
        game.Press(s["hud"]["paths"]["pause"]);
        game.Step(0.5);
        const json paths = game.State()["hud"]["paths"];
        ASSERT_TRUE(paths["backToCampaign"].is_string());
        game.Press(paths["backToCampaign"]);
        game.Step(2.5);
        s = game.State();
        ASSERT_EQ(s["scene"], "CampaignScreen");
        map = s["campaign"];
        EXPECT_EQ(map["selectedWorld"], 0);
        EXPECT_EQ(map["roundsCount"], 1);
        EXPECT_EQ(map["markers"], json::array({1}));
        EXPECT_EQ(map["maxRounds"], "BEST ROUND: 1");
        EXPECT_EQ(game.Close(), 0);
        std::printf("[ bot      ] map -> world 0, round 1 won in %d chains -> map\n", chains);
    }
    fs::remove_all(dir);
}

}  // namespace
