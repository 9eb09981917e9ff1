#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// What every store does with its file before and after SQLite sees it, so
// each one meets damage the same way. Nothing here ever deletes a file.
class StoreFile {
public:
    // Why what sits at `file` cannot be a store, before any byte of it is
    // read: a folder or other non-file in its place, or an empty file. Empty
    // when it is absent or could be a store.
    static std::string Damage(const std::filesystem::path& file);
    // Makes the folder (owner-only) and, when missing, the file itself: an
    // empty SQLite database with mode 0600 from its creation, so it is never
    // readable by others even for a moment (SQLite gives its journal, log and
    // shared-memory files the same mode).
    static bool CreatePrivate(const std::filesystem::path& file, std::string& error);
    // Renames the file (and its journal companions, so the pair stays
    // readable) to "<file>.corrupt-<UTC time>", never over an earlier copy.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
