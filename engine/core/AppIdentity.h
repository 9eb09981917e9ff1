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
    std::string folderName;        // the per-user folders' name (data, settings, log)
    // A data folder of earlier versions, under the same data base folder;
    // moved once to the new place at start-up.
    std::filesystem::path legacyDataFolder;
    std::filesystem::path icon;    // the window's icon, relative to the assets folder
    std::string environmentPrefix;  // configuration overrides from the environment; none when empty
    // Files the assets folder must hold for the program to start, relative
    // to it; the first one marks a complete folder when several are searched.
    std::vector<std::string> requiredAssets;
    std::vector<std::filesystem::path> fonts;  // UI font candidates, first found wins
    // Tried in order for a character the UI font cannot draw (other scripts, emoji).
    std::vector<std::filesystem::path> fallbackFonts;
};

void SetAppIdentity(AppIdentity identity);
const AppIdentity& CurrentAppIdentity();

}  // namespace engine
