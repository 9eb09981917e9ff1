#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/storage/SqlDatabase.h"
#include "services/backend/TreeStore.h"

namespace services::backend {

// One instance's tree as a row of cloud.db's `trees` table (its JSON text)
// and one of `tree_versions` (a number every commit raises). Writers serialise on SQLite's
// write lock (BEGIN IMMEDIATE, waiting up to the busy timeout), so processes
// sharing the data folder see each other's commits and lose none.
class SqliteTreeStore : public TreeStore {
public:
    // The open file, shared by a service's instances (which may outlive it).
    // Its mutex serialises the one connection between threads.
    struct File {
        std::mutex mutex;
        engine::SqlDatabase db;
        // Opens (or creates) the file and brings its table to this layout.
        bool Open(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout, std::string& error);
    };

    SqliteTreeStore(std::shared_ptr<File> file, std::string url);

    bool Read(std::int64_t known, Snapshot& out, std::string& error) override;
    std::unique_ptr<Transaction> Begin(std::string& error) override;

private:
    class SqliteTransaction;
    static bool ReadRow(engine::SqlDatabase& db, const std::string& url, std::int64_t known, Snapshot& out, std::string& error);

    const std::shared_ptr<File> m_File;
    const std::string m_Url;
};

}  // namespace services::backend
