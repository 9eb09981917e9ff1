#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// What the engine needs to know of the program it runs, given once by the
// application at start-up (before any window, data folder or text): the
// engine itself names no game.
struct AppIdentity {
    std::string title;             // the window's title
    std::string dataOrganisation;  // the per-user data folder's names
    std::string dataApplication;
    std::string environmentPrefix;  // configuration overrides from the environment; none when empty
    std::vector<std::filesystem::path> fonts;  // UI font candidates, first found wins
    // Tried in order for a character the UI font cannot draw (other scripts, emoji).
    std::vector<std::filesystem::path> fallbackFonts;
};

void SetAppIdentity(AppIdentity identity);
const AppIdentity& CurrentAppIdentity();

}  // namespace engine
