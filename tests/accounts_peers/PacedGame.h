// The real game driven through its script at the pace of play, for the
// tests that meet the network peers.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace accounts_peers {

// Feeds the script to the game line by line, pausing after every step so
// that real HTTP answers arrive between the frames, as they would in play.
inline std::vector<nlohmann::json> RunGame(const std::filesystem::path& dir, const std::vector<std::string>& lines) {
    const std::filesystem::path out = dir / "answers.jsonl";
    const std::string cmd = std::string("\"") + LUCHA_BINARY + "\" --headless --seed 5 --data-dir \"" + dir.string() +
                            "\" --assets \"" + LUCHA_ASSET_DIR + "\" --script - > \"" + out.string() + "\" 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "w");
    std::vector<nlohmann::json> answers;
    if (!pipe) return answers;
    for (const std::string& l : lines) {
        std::fputs((l + "\n").c_str(), pipe);
        std::fflush(pipe);
        if (l.find("\"step\"") != std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    pclose(pipe);
    std::ifstream in(out);
    for (std::string l; std::getline(in, l);) answers.push_back(nlohmann::json::parse(l, nullptr, false));
    return answers;
}

// The first start of an adult guest: age 30, the name, LET'S GO!.
inline std::vector<std::string> AdultOnboarding() {
    return {R"({"cmd":"step","seconds":2})",
            R"({"cmd":"type_text","path":"LoginCanvas/Age/Card/Age","text":"30"})",
            R"({"cmd":"step","frames":2})",
            R"({"cmd":"press","path":"LoginCanvas/Age/Card/Confirm"})",
            R"({"cmd":"step","frames":2})",
            R"({"cmd":"type_text","path":"LoginCanvas/Credentials_Android/Card/Name","text":"Ana"})",
            R"({"cmd":"step","frames":2})",
            R"({"cmd":"press","path":"LoginCanvas/Credentials_Android/Card/Confirm"})"};
}

// Ten seconds of play (six of real time) in small slices, then the state;
// `flushCloud` first waits for the cloud's queued writes.
inline void Settle(std::vector<std::string>& lines, bool flushCloud = false) {
    for (int i = 0; i < 100; ++i) lines.push_back(R"({"cmd":"step","seconds":0.1})");
    if (flushCloud) lines.push_back(R"({"cmd":"cloud_flush"})");
    lines.push_back(R"({"cmd":"state"})");
}

inline const nlohmann::json& LastAccounts(const std::vector<nlohmann::json>& answers) {
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if (it->contains("state")) return (*it)["state"]["accounts"];
    static const nlohmann::json none;
    return none;
}

}  // namespace accounts_peers
