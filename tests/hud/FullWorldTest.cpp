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
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DriverProcess.h"

#include "game/flow/HudManager.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game process with the moves the bots make through its driver.
class Driver : public testsupport::DriverProcess {
public:
    using DriverProcess::DriverProcess;
    void Step(double seconds) {
        Send({{"cmd", "step"}, {"seconds", seconds}, {"frameTime", 0.05}});
        m_Time += seconds;
    }
    // Game seconds stepped through Step.
    double Time() const { return m_Time; }
    void Press(const std::string& path) { Send({{"cmd", "press"}, {"path", path}}); }
    // Swipes a screen's picker strip ("campaign" or "title") by `dx` driver
    // pixels (negative: towards the next card): down, moves on stepped frames, up.
    void Swipe(double dx, const char* section = "campaign") {
        const json rect = State()[section]["slider"]["rect"];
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
    double m_Time = 0;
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

// The bot's hand on one state of a match: it closes a tutorial panel or an
// advert, or, when the board takes a turn, draws the best chain it sees. A
// drag that changed nothing (the chain did not take) is not tried again on
// that board.
class Hand {
public:
    enum class Act { Waited, Tutorial, Advert, Chain, NoChain };

    Act Play(Driver& game, const json& s) {
        const json& hud = s["hud"];
        const json& board = s["board"];
        const json& fight = s["fight"];
        if (hud["paths"]["tutorialClose"].is_string()) {
            game.Press(hud["paths"]["tutorialClose"]);
            return Act::Tutorial;
        }
        if (s["ads"].is_object() && s["ads"].value("canClose", false)) {
            game.Press(s["ads"]["closePath"]);
            return Act::Advert;
        }
        if (!board["settled"].get<bool>() || !board["inputActive"].get<bool>() || hud["nextFightRunning"].get<bool>())
            return Act::Waited;
        const std::string signature = Signature(board);
        if (signature == m_LastSignature) m_Banned.insert(m_LastChain);
        else m_Banned.clear();
        const json& ids = fight["comboIds"];
        const int strong = ids.is_array() && !ids.empty() ? ids[fight["challengeCounter"].get<size_t>()].get<int>() : -1;
        Chain chain = ChainFinder(board, fight["enemyColor"], strong, m_Banned).Best();
        if (chain.size() < 3) return Act::NoChain;
        json cells = json::array();
        for (const Cell& c : chain) cells.push_back({c.first, c.second});
        game.Send({{"cmd", "drag"}, {"cells", cells}, {"seconds", 0.04 * static_cast<double>(chain.size())}});
        m_LastSignature = signature;
        m_LastChain = std::move(chain);
        ++chains;
        return Act::Chain;
    }

    int chains = 0;

private:
    std::set<Chain> m_Banned;
    std::string m_LastSignature;
    Chain m_LastChain;
};

bool Flag(const json& section, const char* key) { return section.is_object() && section.value(key, false); }

// A match that stands still: the board waits with input off, no exchange
// plays (neither fighter moves, no countdown step, no anger fill), no panel,
// advert or overlay covers it and nothing on the board moves, for 10 game
// seconds. An exchange left open with both fighters idle is the fault itself,
// so the fight's flag is reported, not required.
class Watchdog {
public:
    static constexpr double kLimit = 10;

    // The state read at game time `now`; false once the match has stood still too long.
    bool Check(const json& s, double now) {
        if (!Still(s)) {
            m_Since = now;
            return true;
        }
        if (now - m_Since < kLimit) return true;
        json board = s["board"];
        board.erase("cells");
        report = "the match stood still for " + std::to_string(now - m_Since) + " game seconds\n  board: " + board.dump() +
                 "\n  fight: " + s["fight"].dump() + "\n  hud: " + s["hud"].dump();
        return false;
    }
    std::string report;

private:
    static bool Still(const json& s) {
        if (s.value("scene", "") != "Gameplay") return false;
        const json& board = s["board"];
        const json& fight = s["fight"];
        const json& hud = s["hud"];
        if (!board.is_object() || !fight.is_object() || !hud.is_object()) return false;
        if (Flag(board, "inputActive") || Flag(board, "dragging") || Flag(board, "paused") || Flag(board, "gameOver"))
            return false;
        if (!Flag(board, "resting")) return false;
        for (const json& c : board["cells"]) {
            const std::string st = c.value("state", "");
            if (c.value("valid", false) && (st == "DESTROYED" || st == "SELECTED")) return false;
        }
        if (Flag(fight, "playerAnimating") || Flag(fight, "enemyAnimating") || Flag(fight, "countdownPending") ||
            Flag(fight, "angerFilling"))
            return false;
        if (Flag(hud, "gameOver") || Flag(hud, "nextFightRunning") || (hud["overlay"].is_array() && !hud["overlay"].empty()))
            return false;
        if (Flag(s["ads"], "overlay")) return false;
        return true;
    }
    double m_Since = 0;
};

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

        Hand hand;
        Watchdog watchdog;
        int tutorials = 0, adverts = 0, rounds = 0, lastRound = -1, losses = 0, lostRound = -1;
        std::set<std::string> roundTexts;
        json s;
        for (int i = 0; i < 20000; ++i) {
            s = game.State();
            ASSERT_TRUE(s.is_object());
            ASSERT_TRUE(watchdog.Check(s, game.Time())) << watchdog.report;
            if (!s["hud"].is_object() || !s["board"].is_object() || !s["fight"].is_object()) {
                game.Step(0.25);
                continue;
            }
            const json& hud = s["hud"];
            const json& fight = s["fight"];
            if (hud["gameOver"].get<bool>() && !hud["win"].get<bool>()) {
                // Knocked out: try again, as a player would; the match resumes
                // at the round that was lost.
                ASSERT_LT(++losses, 25) << "lost in round " << fight["round"] << " after " << hand.chains << " chains";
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
            const Hand::Act act = hand.Play(game, s);
            ASSERT_NE(act, Hand::Act::NoChain) << "no chain left on the board";
            tutorials += act == Hand::Act::Tutorial;
            adverts += act == Hand::Act::Advert;
            game.Step(0.25);
        }
        const json& hud = s["hud"];
        ASSERT_TRUE(hud["gameOver"].get<bool>()) << "still playing after " << hand.chains << " chains";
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
        std::printf("[ bot      ] %d chains, %d knock-outs, %d tutorial panels, %d adverts, score %d\n", hand.chains, losses,
                    tutorials, adverts, score);
    }
    fs::remove_all(dir);
}

// The front door, as a new player meets it: the start-up flow ends on the
// title; Lumbo is chosen with a swipe, the map is swiped, world 0 is played
// as Lumbo, one round is won, the map shows the marker moved on; with five
// belts the map opens on world 4 with the powerup animating.
TEST(FullWorld, FromTheTitleABotWinsARoundAndTheMarkerMovesOn) {
    const fs::path dir = fs::temp_directory_path() / ("lucha-hud-map-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Driver game(dir, nullptr);
        ASSERT_TRUE(game.ok());
        // A first start asks the age: as a player under 13 the game goes on to
        // the title with no account.
        game.Step(0.5);
        ASSERT_TRUE(game.Send({{"cmd", "type_text"}, {"path", "LoginCanvas/Age/Card/Age"}, {"text", "12"}})["ok"].get<bool>());
        game.Step(0.1);
        ASSERT_TRUE(game.Send({{"cmd", "press"}, {"path", "LoginCanvas/Age/Card/Confirm"}})["ok"].get<bool>());
        json s;
        for (int i = 0; i < 40; ++i) {
            game.Step(0.25);
            s = game.State();
            if (s["title"].is_object() && s["title"]["paths"]["choose"].is_string() && !s["flow"]["dimmer"]["fadingIn"])
                break;
        }
        ASSERT_EQ(s["scene"], "TitleScreen");
        EXPECT_EQ(s["prefs"]["Campaign_Progress1"], 0);  // the first-run defaults
        EXPECT_EQ(s["title"]["slider"]["currentID"], 0);
        game.Swipe(-200, "title");
        game.Step(1.5);
        json title = game.State()["title"];
        EXPECT_EQ(title["slider"]["currentID"], 1);
        EXPECT_EQ(title["slider"]["state"], "resting");
        ASSERT_EQ(title["playerID"], 1);
        EXPECT_EQ(title["enemyID"], 0);
        game.Press(title["paths"]["choose"]);
        title = game.State()["title"];
        EXPECT_TRUE(title["hasChosen"].get<bool>());
        ASSERT_TRUE(title["paths"]["play"].is_string());
        game.Press(title["paths"]["play"]);
        game.Step(2);

        s = game.State();
        ASSERT_EQ(s["scene"], "CampaignScreen");
        EXPECT_EQ(s["prefs"]["PlayerColor"], 1);
        json map = s["campaign"];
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

        s = game.State();
        ASSERT_EQ(s["scene"], "Gameplay");
        // The match plays the chosen character in the chosen world.
        EXPECT_EQ(s["fight"]["world"], 0);
        EXPECT_EQ(s["fight"]["playerID"], 1);
        EXPECT_EQ(s["fight"]["enemyID"], 0);
        Hand hand;
        Watchdog watchdog;
        for (int i = 0; i < 4000; ++i) {
            s = game.State();
            ASSERT_TRUE(watchdog.Check(s, game.Time())) << watchdog.report;
            if (!s["hud"].is_object() || !s["board"].is_object() || !s["fight"].is_object()) {
                game.Step(0.25);
                continue;
            }
            const json& hud = s["hud"];
            const json& fight = s["fight"];
            ASSERT_FALSE(hud["gameOver"].get<bool>()) << "the first round was lost after " << hand.chains << " chains";
            if (fight["round"].get<int>() >= 1 && !hud["nextFightRunning"].get<bool>()) break;
            ASSERT_NE(hand.Play(game, s), Hand::Act::NoChain) << "no chain left on the board";
            game.Step(0.25);
        }
        ASSERT_EQ(s["fight"]["round"], 1) << "round 1 not won after " << hand.chains << " chains";
        EXPECT_EQ(s["prefs"]["Round_Progress_Campaign_01"], 1);
        EXPECT_FALSE(s["prefs"].contains("Round_Progress_Campaign_00")) << "Kesto's progress is his own";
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

        // Five belts won: back to the title and on again, the map opens on world 4.
        game.Send({{"cmd", "prefs_set"}, {"key", "Campaign_Progress1"}, {"value", 5}});
        ASSERT_TRUE(map["paths"]["back"].is_string());
        game.Press(map["paths"]["back"]);
        game.Step(2);
        title = game.State()["title"];
        ASSERT_TRUE(title.is_object());
        EXPECT_EQ(title["slider"]["currentID"], 1) << "the title keeps the chosen character";
        game.Press(title["paths"]["choose"]);
        game.Press(game.State()["title"]["paths"]["play"]);
        game.Step(0.6);
        map = game.State()["campaign"];
        ASSERT_TRUE(map.is_object());
        EXPECT_EQ(map["belts"], 5);
        EXPECT_EQ(map["slider"]["currentID"], 4);
        EXPECT_EQ(map["selectedWorld"], 4);
        EXPECT_EQ(map["slider"]["state"], "gliding") << "the strip glides in to the last world";
        game.Step(1.5);
        map = game.State()["campaign"];
        EXPECT_EQ(map["slider"]["state"], "resting");
        EXPECT_NEAR(map["slider"]["p"].get<double>(), 1.0, 1e-3);
        EXPECT_TRUE(map["powerup"]["unlocked"].get<bool>());
        std::set<std::string> frames;
        for (int i = 0; i < 12; ++i) {
            frames.insert(game.State()["campaign"]["powerup"]["sprite"].get<std::string>());
            game.Send({{"cmd", "step"}, {"seconds", 0.1}});
        }
        EXPECT_GE(frames.size(), 2u) << "the unlocked powerup does not animate";
        EXPECT_EQ(frames.count("powerup_locked"), 0u);
        EXPECT_EQ(game.Close(), 0);
        std::printf("[ bot      ] title -> Lumbo -> map -> world 0, round 1 won in %d chains -> map\n", hand.chains);
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// From a first start to the match of `world` as `character`, as a player
// gets there: the age gate (under 13, no account), the title's strip swiped
// to the character, CHOOSE and PLAY, the map swiped card by card to the
// world (its belts raised to it first) and PLAY. False when a screen is not
// reached.
bool ThroughTheFrontDoor(Driver& game, int character, int world) {
    game.Step(0.5);
    game.Send({{"cmd", "type_text"}, {"path", "LoginCanvas/Age/Card/Age"}, {"text", "12"}});
    game.Step(0.1);
    game.Send({{"cmd", "press"}, {"path", "LoginCanvas/Age/Card/Confirm"}});
    json s;
    for (int i = 0; i < 60; ++i) {
        game.Step(0.25);
        s = game.State();
        if (s["title"].is_object() && s["title"]["paths"]["choose"].is_string() && !s["flow"]["dimmer"]["fadingIn"]) break;
    }
    if (s["scene"] != "TitleScreen") return false;
    game.Send({{"cmd", "prefs_set"}, {"key", "Campaign_Progress" + std::to_string(character)}, {"value", world}});
    for (int i = 0; i < 4 && game.State()["title"]["slider"]["currentID"] != character; ++i) {
        game.Swipe(game.State()["title"]["slider"]["currentID"].get<int>() < character ? -200 : 200, "title");
        game.Step(1.5);
    }
    json title = game.State()["title"];
    if (title["playerID"] != character) return false;
    game.Press(title["paths"]["choose"]);
    game.Press(game.State()["title"]["paths"]["play"]);
    game.Step(2);
    for (int i = 0; i < 10; ++i) {
        const json map = game.State()["campaign"];
        if (!map.is_object()) return false;
        if (map["selectedWorld"] == world) break;
        game.Swipe(map["selectedWorld"].get<int>() < world ? -200 : 200);
        game.Step(1.5);
    }
    const json map = game.State()["campaign"];
    if (map["selectedWorld"] != world || !map["paths"]["play"].is_string()) return false;
    game.Press(map["paths"]["play"]);
    game.Step(2);
    s = game.State();
    return s["scene"] == "Gameplay" && s["fight"]["world"] == world && s["fight"]["playerID"] == character;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

}  // namespace

// The soak (scripts/soak runs it; not part of the suite): the bot plays
// LUCHA_SOAK_WORLDS worlds (default 30) to their victory screens, both
// characters and every world in turn, each from a first start with its own
// seed (LUCHA_SOAK_SEED + n), retrying lost rounds as a player would. The
// watchdog must never fire. One line per world and a total.
TEST(FullWorld, DISABLED_Soak) {
    const int worlds = EnvInt("LUCHA_SOAK_WORLDS", 30);
    const int seed0 = EnvInt("LUCHA_SOAK_SEED", 100);
    int totalRounds = 0, totalChains = 0, totalLosses = 0, totalReshuffles = 0, stuck = 0, unfinished = 0;
    for (int n = 0; n < worlds; ++n) {
        const int character = n % 2, world = (n / 2) % 5, seed = seed0 + n;
        const fs::path dir = fs::temp_directory_path() / ("lucha-soak-" + std::to_string(getpid()) + "-" + std::to_string(n));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Driver game(dir, nullptr, seed);
        ASSERT_TRUE(game.ok());
        ASSERT_TRUE(ThroughTheFrontDoor(game, character, world)) << "world " << world << " character " << character;
        Hand hand;
        Watchdog watchdog;
        int rounds = 0, lastRound = -1, losses = 0, reshuffles = 0;
        bool won = false, stood = false;
        for (int i = 0; i < 60000 && !won && !stood; ++i) {
            const json s = game.State();
            if (!watchdog.Check(s, game.Time())) {
                stood = true;
                std::printf("[ soak     ] STUCK world %d character %d seed %d: %s\n", world, character, seed,
                            watchdog.report.c_str());
                break;
            }
            if (!s["hud"].is_object() || !s["board"].is_object() || !s["fight"].is_object()) {
                game.Step(0.25);
                continue;
            }
            reshuffles = std::max(reshuffles, s["board"].value("reshuffles", 0));
            if (s["hud"]["gameOver"].get<bool>()) {
                if (s["hud"]["win"].get<bool>()) {
                    won = true;
                    break;
                }
                ++losses;
                totalReshuffles += reshuffles;  // the restart builds a new match
                reshuffles = 0;
                game.Step(1.2);
                const json paths = game.State()["hud"]["paths"];
                if (!paths["restart"].is_string()) break;
                game.Press(paths["restart"]);
                game.Step(2);
                continue;
            }
            const int round = s["fight"]["round"];
            if (round > lastRound) {
                rounds += round - std::max(lastRound, round - 1);
                lastRound = round;
            }
            hand.Play(game, s);
            game.Step(0.25);
        }
        totalRounds += rounds;
        totalChains += hand.chains;
        totalLosses += losses;
        totalReshuffles += reshuffles;
        stuck += stood;
        unfinished += !won && !stood;
        std::printf("[ soak     ] world %d character %d seed %d: %s, %d rounds, %d chains, %d knock-outs, %.0f game s\n",
                    world, character, seed, won ? "won" : stood ? "STUCK" : "unfinished", rounds, hand.chains, losses,
                    game.Time());
        std::fflush(stdout);
        EXPECT_EQ(game.Close(), 0) << "world " << world << " character " << character << " seed " << seed;
        fs::remove_all(dir);
    }
    std::printf("[ soak     ] %d worlds, %d rounds, %d chains, %d knock-outs, %d reshuffles, stuck %d, unfinished %d\n", worlds,
                totalRounds, totalChains, totalLosses, totalReshuffles, stuck, unfinished);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(unfinished, 0);
}

namespace {

// Through the driver, as a bot sees it: a fresh match shows no hint while
// the tutorial hand traces; after its chain, 5 s left alone show a hint, a
// chain the board really holds, not of the rival's colour; a touch takes it away.
TEST(BoardDriver, AfterFiveIdleSecondsAFreshMatchHintsAChain) {
    const fs::path dir = fs::temp_directory_path() / ("lucha-hint-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Driver game(dir);
        ASSERT_TRUE(game.ok());
        json s;
        // The first world opens on a tutorial panel; once it is closed the board waits for the player.
        for (int i = 0; i < 40; ++i) {
            game.Step(0.25);
            s = game.State();
            if (s["hud"].is_object() && s["hud"]["paths"]["tutorialClose"].is_string()) {
                game.Press(s["hud"]["paths"]["tutorialClose"]);
                continue;
            }
            if (s["board"].is_object() && s["board"]["settled"].get<bool>() && s["board"]["inputActive"].get<bool>()) break;
        }
        ASSERT_TRUE(s["board"]["inputActive"].get<bool>());
        EXPECT_TRUE(s["board"]["reshuffles"].is_number());
        // The tutorial hand traces the first chain: no hint over it.
        game.Step(6);
        s = game.State();
        EXPECT_EQ(s["board"]["hint"], json::array()) << "a hint over the tutorial hand";
        // A chain ends the tutorial; then the board waits for the player again.
        Hand hand;
        ASSERT_EQ(hand.Play(game, s), Hand::Act::Chain);
        for (int i = 0; i < 200; ++i) {
            game.Step(0.25);
            s = game.State();
            if (s["hud"]["paths"]["tutorialClose"].is_string()) {
                game.Press(s["hud"]["paths"]["tutorialClose"]);
                continue;
            }
            if (s["board"]["settled"].get<bool>() && s["board"]["inputActive"].get<bool>() &&
                !s["hud"]["nextFightRunning"].get<bool>())
                break;
        }
        ASSERT_TRUE(s["board"]["inputActive"].get<bool>());
        game.Step(4);
        s = game.State();
        EXPECT_EQ(s["board"]["hint"], json::array()) << "shown before 5 idle seconds";
        game.Step(1.5);
        s = game.State();
        const json& hint = s["board"]["hint"];
        ASSERT_TRUE(hint.is_array());
        ASSERT_GE(hint.size(), 3u);
        std::map<Cell, int> colour;
        for (const json& c : s["board"]["cells"])
            if (c["valid"].get<bool>() && c["powerup"].get<int>() < 0)
                colour[{static_cast<int>(c["x"].get<double>()), static_cast<int>(c["y"].get<double>())}] = c["color"];
        const int enemy = s["fight"]["enemyColor"];
        std::set<Cell> seen;
        Cell last{-9, -9};
        int chainColour = -1;
        for (const json& p : hint) {
            const Cell cell{static_cast<int>(p[0].get<double>()), static_cast<int>(p[1].get<double>())};
            ASSERT_TRUE(colour.count(cell)) << p;
            if (chainColour < 0) chainColour = colour[cell];
            EXPECT_EQ(colour[cell], chainColour) << p;
            EXPECT_TRUE(seen.insert(cell).second) << "listed twice: " << p;
            if (last.first != -9) {
                EXPECT_TRUE(std::abs(cell.first - last.first) <= 1 && std::abs(cell.second - last.second) <= 1) << p;
            }
            last = cell;
        }
        EXPECT_NE(chainColour, enemy);
        // The next touch ends it.
        game.Send({{"cmd", "pointer"}, {"phase", "down"}, {"x", 5}, {"y", 5}});
        game.Send({{"cmd", "step"}, {"frames", 1}});
        EXPECT_EQ(game.State()["board"]["hint"], json::array());
        game.Send({{"cmd", "pointer"}, {"phase", "up"}, {"x", 5}, {"y", 5}});
        game.Step(0.1);
        EXPECT_EQ(game.Close(), 0);
    }
    fs::remove_all(dir);
}

}  // namespace
