#include "services/backend/LocalDatabaseService.h"

#include "engine/core/Log.h"
#include "services/backend/InstanceUrl.h"
#include "services/backend/TreeDatabaseInstance.h"

namespace services::backend {

LocalDatabaseService::LocalDatabaseService(const std::filesystem::path& dataDir, std::chrono::milliseconds busyTimeout) {
    std::string error;
    if (!m_File->Open(dataDir / kFileName, busyTimeout, error))
        engine::Log::Error("Cloud store unavailable, keeping its data in memory only: " + error);
}

LocalDatabaseService::~LocalDatabaseService() {
    std::lock_guard lock(m_Mutex);
    for (auto& [url, instance] : m_Instances) instance->Flush(std::chrono::seconds(10));
    m_Instances.clear();
}

std::shared_ptr<DatabaseInstance> LocalDatabaseService::Instance(const std::string& url) {
    const std::string canonical = CanonicalInstanceUrl(url);
    if (canonical.empty()) return nullptr;
    std::lock_guard lock(m_Mutex);
    auto& slot = m_Instances[canonical];
    if (slot) return slot;
    std::shared_ptr<TreeStore> store;
    if (m_File->db.IsOpen()) store = std::make_shared<SqliteTreeStore>(m_File, canonical);
    slot = std::make_shared<TreeDatabaseInstance>(canonical, std::move(store));
    return slot;
}

}  // namespace services::backend
