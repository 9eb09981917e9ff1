#include "app/CommandLine.h"

#include <charconv>

namespace app {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string UsageText() {
    return "Usage: lucha-link [options]\n"
           "  --windowed            play in a window (default)\n"
           "  --fullscreen          play full screen (F11 toggles)\n"
           "  --size WxH            window size in pixels (default 540x960)\n"
           "  --headless            no window: run the driver, or play a short demo and print what happened\n"
           "  --script FILE|-       headless: read driver commands (JSON lines) from FILE or stdin\n"
           "  --scene NAME          start in this scene instead of the first one\n"
           "  --seconds S           headless without a script: the longest the demo plays (default 300)\n"
           "  --screenshot FILE     headless: write a PNG after --seconds (default 2) and exit\n"
           "  --seed N              seed of the random source (headless default 1)\n"
           "  --data-dir DIR        where saves, config and the log live (default: the XDG folders)\n"
           "  --config FILE         configuration file (default ~/.config/lucha-link/config.json)\n"
           "  --assets DIR          the game's assets (default: assets/ beside the executable,\n"
           "                        then ../share/lucha-link from it)\n"
           "  --verbose             also write the debug lines (per-frame diagnostics) to the log\n"
           "  --version, --help\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--windowed") o.fullscreen = false;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--data-dir") { if (!value(o.dataDir)) return r; }
        else if (a == "--config") { if (!value(o.configFile)) return r; }
        else if (a == "--assets") { if (!value(o.assetsDir)) return r; }
        else if (a == "--scene") { if (!value(o.scene)) return r; }
        else if (a == "--script") { if (!value(o.script)) return r; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return r; }
        else if (a == "--seed") {
            if (!value(v)) return r;
            std::uint32_t seed = 0;
            if (!ParseNumber(v, seed)) { r.error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'"; return r; }
            o.seed = seed;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!ParseSeconds(v, s)) { r.error = "--seconds needs a number of seconds, not '" + v + "'"; return r; }
            o.seconds = s;
        } else if (a == "--size") {
            if (!value(v)) return r;
            size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                w < 90 || h < 160 || w > 8192 || h > 8192) {
                r.error = "--size needs WIDTHxHEIGHT, for example 540x960, not '" + v + "'";
                return r;
            }
            o.width = w;
            o.height = h;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}

}  // namespace app
