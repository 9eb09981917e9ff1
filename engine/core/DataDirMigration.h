#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Moves the data folder of an earlier version to where the game keeps it now,
// once: after a move the old folder is gone, so later starts find nothing to
// do. Every file goes with it (saves, settings, logs, damaged files set aside).
class DataDirMigration {
public:
    enum class Outcome {
        NothingToMove,  // no old folder
        Moved,
        KeptBoth,       // both exist: the new one is used, the old one left as it is
        Failed,         // the old folder stays in use
    };
    struct Result {
        Outcome outcome = Outcome::NothingToMove;
        std::filesystem::path use;  // the data folder to run with
        std::string message;        // for the log (and the player when it failed)
    };

    // `legacy` is relative to `base` (the data base folder); empty ancestors
    // it leaves behind inside `base` are removed too.
    static Result Run(const std::filesystem::path& base, const std::filesystem::path& legacy,
                      const std::filesystem::path& target);

private:
    static bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
    static void RemoveEmptyAncestors(const std::filesystem::path& base, const std::filesystem::path& legacy);
};

}  // namespace engine
