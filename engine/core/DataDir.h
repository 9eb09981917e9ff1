#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The user's folders for this game, after the XDG base directories: data
// (saves) in $XDG_DATA_HOME/<folder>, settings in $XDG_CONFIG_HOME/<folder>,
// the log in $XDG_STATE_HOME/<folder>; the folder name is the application's.
class DataDir {
public:
    // The data folder (not created); ./data when neither the application nor
    // the environment gives one.
    static std::filesystem::path Default();
    // Creates `dir` (and any missing parent) readable by its owner only if
    // needed; false with a reason when it cannot be used.
    static bool Prepare(const std::filesystem::path& dir, std::string& error);

    // $XDG_CONFIG_HOME/<folder>/config.json (not created).
    static std::filesystem::path ConfigFile();
    // $XDG_STATE_HOME/<folder> (not created).
    static std::filesystem::path StateDir();
    // The XDG base folder named by `variable`, or HOME/`fallback` when the
    // variable is unset, empty or relative (the base directory rules).
    static std::filesystem::path BaseFolder(const char* variable, const char* fallback);
    // Creates `dir` and any missing parents with mode 0700, so what the game
    // keeps there is private from the moment it exists.
    static bool MakePrivateFolders(const std::filesystem::path& dir, std::string& error);
};

}  // namespace engine
