// One run of the real game, headless, fed a whole script at once; every
// answer parsed. The script lives in the temporary folder, not the data
// folder, which a test may have made unwritable.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

inline std::vector<nlohmann::json> RunScript(const std::filesystem::path& dataDir, const std::vector<std::string>& lines,
                                             int seed) {
    static int runs = 0;
    const std::filesystem::path script = std::filesystem::temp_directory_path() /
                                         ("lucha-script-" + std::to_string(::getpid()) + "-" + std::to_string(runs++) + ".jsonl");
    {
        std::ofstream out(script);
        for (const std::string& l : lines) out << l << '\n';
    }
    const std::string cmd = std::string("\"") + LUCHA_BINARY + "\" --headless --seed " + std::to_string(seed) +
                            " --data-dir \"" + dataDir.string() + "\" --assets \"" + LUCHA_ASSET_DIR + "\" --script - < \"" +
                            script.string() + "\" 2>/dev/null";
    std::vector<nlohmann::json> answers;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (pipe) {
        std::string text;
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
        pclose(pipe);
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) answers.push_back(nlohmann::json::parse(l, nullptr, false));
    }
    std::filesystem::remove(script);
    return answers;
}

}  // namespace testsupport
