// The playing bot the whole-game tests and the soak share: the game as a
// child process with the moves a player makes, the chain it draws, and the
// watchdog that fails a match standing still.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/DriverProcess.h"

namespace testsupport::bot {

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

inline std::string Signature(const json& board) {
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

inline bool Flag(const json& section, const char* key) { return section.is_object() && section.value(key, false); }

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

}  // namespace testsupport::bot
