#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/storage/SqlDatabase.h"
#include "services/backend/TreeStore.h"

namespace services::backend {

// One instance's tree as rows of cloud.db's `records` table, one per record
// (each child of a top-level object, or a top-level value that is not an
// object), each with the version of the commit that last wrote it; a removed
// record stays as a row without a value so that readers learn of it.
// `tree_versions` holds each instance's latest version. A commit rewrites only
// the records under the paths it changed, and a reader that knows an older
// version reads only the rows written since. Writers serialise on SQLite's
// write lock (BEGIN IMMEDIATE, waiting up to the busy timeout), so processes
// sharing the data folder see each other's commits and lose none.
class SqliteTreeStore : public TreeStore {
public:
    // The open file, shared by a service's instances (which may outlive it).
    // Its mutex serialises the one connection between threads.
    struct File {
        std::mutex mutex;
        engine::SqlDatabase db;
        // Opens (or creates) the file and brings it to this layout: a file
        // holding whole trees (one JSON text per instance) is split into
        // records in one transaction.
        bool Open(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout, std::string& error);
    };

    SqliteTreeStore(std::shared_ptr<File> file, std::string url);

    bool Read(std::int64_t known, Snapshot& out, std::string& error) override;
    std::unique_ptr<Transaction> Begin(std::string& error) override;

private:
    class SqliteTransaction;
    static bool ReadRecords(engine::SqlDatabase& db, const std::string& url, std::int64_t known, Snapshot& out, std::string& error);

    const std::shared_ptr<File> m_File;
    const std::string m_Url;
};

}  // namespace services::backend
