#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The user's data folder for saves, configuration and the log.
class DataDir {
public:
    // The platform's per-user folder for this game (created if missing);
    // falls back to ./data when the platform gives none.
    static std::filesystem::path Default();
    // Creates `dir` (and any missing parent) readable by its owner only if
    // needed; false with a reason when it cannot be used.
    static bool Prepare(const std::filesystem::path& dir, std::string& error);
};

}  // namespace engine
