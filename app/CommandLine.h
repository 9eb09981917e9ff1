#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    bool verbose = false;  // debug log lines on
    std::optional<std::uint32_t> seed;
    std::string dataDir;      // empty: the user's XDG data folder
    std::string configFile;   // empty: the XDG settings file, then config.json in the data folder
    std::string assetsDir;    // empty: searched beside the executable (engine::Assets::SearchOrder)
    std::string scene;        // empty: the first scene of the flow
    std::string script;       // driver commands: a file, or "-" for stdin
    std::string screenshot;   // write a PNG after `seconds` and exit
    std::optional<double> seconds;  // headless: how long to run without a script
    int width = 540;
    int height = 960;
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
