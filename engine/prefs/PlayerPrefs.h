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
// Reads come from a cache filled at Open; writes change the cache at once and
// reach the disk on a writer thread, never stalling the caller: the frame's
// end hands that frame's writes over (Commit) and they commit as one
// transaction (synchronous=FULL). Flush waits until everything written so far
// is on disk; the game calls it where a write must be acknowledged (exit,
// going to the background, the driver's answers). A crash loses at most the
// writes not yet committed and never leaves a mixture: the file holds the
// cache's state at some earlier instant. One key holds one value: writing an
// int over a string (or the reverse) replaces it, and reading the other type
// yields the default.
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
    // Keys whose latest value or deletion is not on disk yet.
    static std::size_t UnsavedCount();

    // Hands the writes made so far to the writer thread (once a frame);
    // costs an atomic read when nothing was written.
    static void Commit();
    // While a frame loop runs it hands the writes over at each frame's end,
    // and the writer's own timed hand-over (for writes made with no frame
    // loop) is off, so a slow frame's writes are never split in two.
    static void SetFrameDriven(bool driven);
    // Commits everything written so far and waits for the disk; true when
    // nothing is left unsaved.
    static bool Flush();
    // True when everything handed over has had its commit attempt; never
    // waits for the disk (the browser build asks once a frame).
    static bool Settled();
};

}  // namespace engine
