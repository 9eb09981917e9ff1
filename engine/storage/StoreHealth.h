#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

// What the player must be told about the stores of the data folder, whichever
// store found it: a store that cannot keep what is written to it (a read-only
// folder, a full disk), and a damaged store that was replaced by a fresh one.
// Stores report; the game takes each notice once and shows it. Safe from any
// thread.
class StoreHealth {
public:
    // The stores log the details; these only remember what the player hears.
    static void ReportUnsaved(const std::filesystem::path& file);
    static void ReportReplaced(const std::filesystem::path& file);

    // Moves on with every report, so a reader can skip the notices until it does.
    static std::uint64_t Reports();
    // True once after the first failure to save of the run.
    static bool TakeUnsavedNotice();
    // True once after a store of that file name (e.g. "accounts.db") was replaced.
    static bool TakeReplacedNotice(std::string_view fileName);
    static bool WasReplaced(std::string_view fileName);
    // A store of that file name could not keep a write in this run.
    static bool SavingFailed(std::string_view fileName);
    // Forgets every report (tests).
    static void Reset();
};

}  // namespace engine
