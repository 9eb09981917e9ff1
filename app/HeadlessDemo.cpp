#include "app/HeadlessDemo.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <ostream>
#include <utility>

namespace app {
namespace {

using nlohmann::json;
using Cell = std::pair<int, int>;

constexpr double kLook = 0.25;  // game seconds between two looks at the screen
constexpr const char* kDemoAge = "30";
constexpr const char* kDemoName = "Demo";

bool IsString(const json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_string(); }

// The longest chain of one colour through touching cells, avoiding the
// enemy's colour (it makes him strike) while another colour has one.
class ChainSearch {
public:
    ChainSearch(const json& board, int enemyColour, const std::vector<std::string>& refused) : m_Refused(refused) {
        for (const json& c : board["cells"]) {
            if (!c.value("valid", false)) continue;
            const Cell cell{static_cast<int>(std::lround(c["x"].get<double>())),
                            static_cast<int>(std::lround(c["y"].get<double>()))};
            m_Colour[cell] = c["color"].get<int>();
        }
        m_Enemy = enemyColour;
    }

    std::vector<Cell> Best() {
        for (bool allowEnemy : {false, true}) {
            for (const auto& [cell, colour] : m_Colour) {
                if ((colour == m_Enemy) != allowEnemy) continue;
                std::vector<Cell> path{cell};
                m_Budget = 3000;
                Grow(path, colour);
            }
            if (m_Best.size() >= 3) break;
        }
        return m_Best;
    }

    static std::string Key(const std::vector<Cell>& chain) {
        std::string k;
        for (const Cell& c : chain) k += std::to_string(c.first) + ',' + std::to_string(c.second) + ';';
        return k;
    }

private:
    void Grow(std::vector<Cell>& path, int colour) {
        if (--m_Budget < 0) return;
        if (path.size() >= 3 && path.size() > m_Best.size() &&
            std::find(m_Refused.begin(), m_Refused.end(), Key(path)) == m_Refused.end())
            m_Best = path;
        if (path.size() >= 12) return;
        const Cell at = path.back();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const Cell next{at.first + dx, at.second + dy};
                const auto it = m_Colour.find(next);
                if (it == m_Colour.end() || it->second != colour) continue;
                if (std::find(path.begin(), path.end(), next) != path.end()) continue;
                path.push_back(next);
                Grow(path, colour);
                path.pop_back();
            }
    }

    std::map<Cell, int> m_Colour;
    const std::vector<std::string>& m_Refused;
    std::vector<Cell> m_Best;
    int m_Enemy = -1;
    int m_Budget = 0;
};

std::string BoardKey(const json& board) {
    std::string s;
    for (const json& c : board["cells"]) s += c["x"].dump() + c["y"].dump() + c["color"].dump() + ';';
    return s;
}

}  // namespace

HeadlessDemo::Summary HeadlessDemo::Play(double maxSeconds) {
    Summary summary;
    double played = 0;
    while (played < maxSeconds) {
        const json state = m_Driver.Execute({{"cmd", "state"}})["state"];
        if (!state.is_object()) {
            summary.ending = "the game stopped answering";
            break;
        }
        if (Act(state, summary)) break;
        const double step = std::min(kLook, maxSeconds - played);
        m_Driver.Execute({{"cmd", "step"}, {"seconds", step}});
        played += step;
    }
    if (summary.ending.empty()) summary.ending = "time was up before the round ended";
    summary.dealt = m_LastDealt;
    summary.taken = m_LastTaken;
    summary.seconds = m_Driver.Execute({{"cmd", "state"}})["state"].value("time", played);
    return summary;
}

bool HeadlessDemo::Act(const json& state, Summary& summary) {
    const std::string scene = state.value("scene", "");
    const json& accounts = state.contains("accounts") ? state["accounts"] : json();
    if (accounts.is_object()) {
        const json& fields = accounts["fields"];
        const json& paths = accounts["paths"];
        if (IsString(fields, "age") && IsString(paths, "ageConfirm")) {
            m_Driver.Execute({{"cmd", "type_text"}, {"path", fields["age"]}, {"text", kDemoAge}});
            m_Driver.Execute({{"cmd", "step"}, {"frames", 2}});  // the field takes the text on a frame
            {
                Press(paths["ageConfirm"]);
                return false;
            }
        }
        if (IsString(fields, "name") && IsString(paths, "nameConfirm")) {
            m_Driver.Execute({{"cmd", "type_text"}, {"path", fields["name"]}, {"text", kDemoName}});
            m_Driver.Execute({{"cmd", "step"}, {"frames", 2}});
            {
                Press(paths["nameConfirm"]);
                return false;
            }
        }
        for (const char* key : {"errorClose", "playOffline", "popupClose"})
            if (IsString(paths, key)) {
                Press(paths[key]);
                return false;
            }
    }
    const json& flow = state.contains("flow") ? state["flow"] : json();
    const bool fading = flow.is_object() && flow.contains("dimmer") && flow["dimmer"].is_object() &&
                        (flow["dimmer"].value("fadingIn", false) || flow["dimmer"].value("fadingOut", false));
    if (scene == "TitleScreen" && state.contains("title") && !fading) {
        const json& paths = state["title"]["paths"];
        if (IsString(paths, "play")) {
                Press(paths["play"]);
                return false;
            }
        if (IsString(paths, "choose")) {
                Press(paths["choose"]);
                return false;
            }
        return false;
    }
    if (scene == "CampaignScreen" && state.contains("campaign") && !fading) {
        const json& map = state["campaign"];
        if (map["slider"].value("state", "") == "resting" && IsString(map["paths"], "play")) Press(map["paths"]["play"]);
        return false;
    }
    if (scene != "Gameplay" || !state.contains("hud") || !state.contains("board") || !state.contains("fight"))
        return false;
    const json& hud = state["hud"];
    const json& fight = state["fight"];
    if (!hud.is_object() || !state["board"].is_object() || !fight.is_object()) return false;
    if (m_Round < 0) m_Round = fight.value("round", 0);
    if (fight.value("round", 0) == m_Round) {
        m_LastDealt = fight.value("enemyTally", 0.0);
        m_LastTaken = fight.value("playerTally", 0.0);
    }
    const bool over = hud.value("gameOver", false);
    if (over || fight.value("round", 0) != m_Round || fight.value("defeat", false)) {
        const bool won = over ? hud.value("win", false) : fight.value("round", 0) != m_Round ||
                                                             m_LastDealt >= fight.value("enemyRoundHealth", 0.0);
        summary.ending = won ? "won: the rival was knocked out" : "lost: the demo player was knocked out";
        return true;
    }
    if (IsString(hud["paths"], "tutorialClose")) {
                Press(hud["paths"]["tutorialClose"]);
                return false;
            }
    if (state.contains("ads") && state["ads"].is_object() && state["ads"].value("canClose", false))
        {
                Press(state["ads"]["closePath"]);
                return false;
            }
    const json& board = state["board"];
    if (board.value("settled", false) && board.value("inputActive", false) && !hud.value("nextFightRunning", false) &&
        DrawChain(state))
        ++summary.chains;
    return false;
}

bool HeadlessDemo::Press(const json& path) {
    return m_Driver.Execute({{"cmd", "press"}, {"path", path}}).value("ok", false);
}

bool HeadlessDemo::DrawChain(const json& state) {
    const json& board = state["board"];
    const std::string key = BoardKey(board);
    // The same board after a drag: that chain did not take; try another.
    if (key == m_LastBoard) m_Refused.push_back(m_LastChain);
    else m_Refused.clear();
    const std::vector<Cell> chain = ChainSearch(board, state["fight"].value("enemyColor", -1), m_Refused).Best();
    if (chain.size() < 3) return false;
    json cells = json::array();
    for (const Cell& c : chain) cells.push_back({c.first, c.second});
    m_LastBoard = key;
    m_LastChain = ChainSearch::Key(chain);
    return m_Driver
        .Execute({{"cmd", "drag"}, {"cells", cells}, {"seconds", 0.05 * static_cast<double>(chain.size())}})
        .value("ok", false);
}

void HeadlessDemo::Print(const Summary& s, const std::filesystem::path& screenshot, std::ostream& out) {
    out << "Lucha Link headless demo (" << std::fixed << std::setprecision(1) << s.seconds << " s of game time)\n";
    out << "Scenes:";
    for (size_t i = 0; i < s.scenes.size(); ++i) out << (i ? " -> " : " ") << s.scenes[i];
    out << "\nChains drawn: " << s.chains << "\nDamage dealt: " << s.dealt << ", taken: " << s.taken
        << "\nRound: " << s.ending << '\n';
    if (!screenshot.empty()) out << "Last frame: " << screenshot.string() << '\n';
}

}  // namespace app
