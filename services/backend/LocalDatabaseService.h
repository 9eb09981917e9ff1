#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "services/backend/DatabaseService.h"
#include "services/backend/SqliteTreeStore.h"

namespace services::backend {

// The offline database: cloud.db (SQLite) in the data folder holds one JSON
// tree per instance URL; every write is on disk before it returns. Several
// processes may share the data folder: each write and transaction commit
// happens in one SQLite write transaction on the freshest stored tree, and
// reads reload a tree that another process changed. A damaged file is set
// aside for a fresh one (SqlDatabase::Open); a file that cannot be opened at
// all leaves the instances answering from memory, with a logged error, and
// their writes unsaved (Flush answers false).
class LocalDatabaseService : public DatabaseService {
public:
    static constexpr const char* kFileName = "cloud.db";

    // `busyTimeout`: how long a write waits for another process's.
    explicit LocalDatabaseService(const std::filesystem::path& dataDir,
                                  std::chrono::milliseconds busyTimeout = std::chrono::seconds(5));
    ~LocalDatabaseService() override;

    std::shared_ptr<DatabaseInstance> Instance(const std::string& url) override;

private:
    std::shared_ptr<SqliteTreeStore::File> m_File = std::make_shared<SqliteTreeStore::File>();
    std::string m_OpenError;
    std::mutex m_Mutex;
    std::map<std::string, std::shared_ptr<DatabaseInstance>> m_Instances;
};

}  // namespace services::backend
