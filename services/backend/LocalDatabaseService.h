#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/storage/SqlDatabase.h"
#include "services/backend/DatabaseService.h"

namespace services::backend {

// The offline database: cloud.db (SQLite) in the data folder holds one JSON
// tree per instance URL; every write is on disk before it returns. A file
// that cannot be opened leaves the instances in memory, with a logged error.
class LocalDatabaseService : public DatabaseService {
public:
    static constexpr const char* kFileName = "cloud.db";

    explicit LocalDatabaseService(const std::filesystem::path& dataDir);
    ~LocalDatabaseService() override;

    std::shared_ptr<DatabaseInstance> Instance(const std::string& url) override;

private:
    // Shared with the instances, which may outlive the service.
    struct File {
        std::mutex mutex;
        engine::SqlDatabase db;
        bool Store(const std::string& url, const nlohmann::json& tree);
    };

    std::shared_ptr<File> m_File = std::make_shared<File>();
    std::mutex m_Mutex;
    std::map<std::string, std::shared_ptr<DatabaseInstance>> m_Instances;
};

}  // namespace services::backend
