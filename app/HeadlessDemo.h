#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"

namespace app {

// What a headless run without a script shows: the game played as a new
// player would, through the driver's own commands: the first start answered
// as a demo player, the title, the map, then chains drawn in a match until a
// round ends (or the time is up).
class HeadlessDemo {
public:
    struct Summary {
        std::vector<std::string> scenes;
        int chains = 0;
        double dealt = 0, taken = 0;
        std::string ending;  // how the round ended, or why the demo stopped
        double seconds = 0;  // game time played
    };

    explicit HeadlessDemo(HeadlessDriver& driver) : m_Driver(driver) {}

    // Plays for at most `maxSeconds` of game time.
    Summary Play(double maxSeconds);
    static void Print(const Summary& summary, const std::filesystem::path& screenshot, std::ostream& out);

private:
    // One look at the screen and at most one action; true when the demo is over.
    bool Act(const nlohmann::json& state, Summary& summary);
    bool Press(const nlohmann::json& path);
    bool DrawChain(const nlohmann::json& state);

    HeadlessDriver& m_Driver;
    int m_Round = -1;
    double m_LastDealt = 0, m_LastTaken = 0;
    std::string m_LastBoard, m_LastChain;
    std::vector<std::string> m_Refused;  // chains that did not take on this board
};

}  // namespace app
