#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Key-value preferences (32-bit ints and strings) kept in one SQLite file.
//
// Reads come from a cache filled at Open; each write is committed (its own
// transaction, synchronous=FULL) before it returns, so a crash right after a
// write loses nothing. One key holds one value: writing an int over a string
// (or the reverse) replaces it, and reading the other type yields the default.
//
// A file that is not a sound store is renamed aside (never deleted) and a fresh
// one is started. A store that cannot be written keeps every value in memory,
// logs one error, and retries the unsaved keys with each later write.
//
// Until Open is called (and after Close) the store lives in memory only.
// Safe to call from any thread.
class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "prefs.db";

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);

    // The game never deletes keys; these are for tools and tests.
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every key present, sorted (tools, the headless driver, tests).
    static std::vector<std::string> Keys();

    // Replaces the cache with the contents of `file` (created if missing,
    // parent folders included). Returns false when no file could back the
    // store; it then runs in memory and says why in the log.
    static bool Open(const std::filesystem::path& file);
    // Writes what it still can, then detaches: the store is in memory and empty.
    static void Close();
    // True while a database file backs the store.
    static bool IsOpen();
    // The file named by the last Open, even if it could not be used; empty after Close.
    static std::filesystem::path StorePath();
    // Keys whose latest value or deletion is not on disk yet (0 when healthy).
    static std::size_t UnsavedCount();
};

}  // namespace engine
