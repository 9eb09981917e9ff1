#include "services/backend/LocalDatabaseService.h"

#include "engine/core/Log.h"
#include "engine/storage/StoreHealth.h"
#include "services/backend/InstanceUrl.h"
#include "services/backend/TreeDatabaseInstance.h"

namespace services::backend {
namespace {

// Stands in for cloud.db when it cannot be opened: the instances answer from
// their copy in memory, and every write stays unsaved, so Flush never
// reports as durable what the next start would not find.
class UnavailableTreeStore : public TreeStore {
public:
    explicit UnavailableTreeStore(std::string why) : m_Why(std::move(why)) {}
    bool Read(std::int64_t known, Snapshot& out, std::string&) override {
        out.version = 0;
        out.tree.reset();
        if (known != 0) out.tree = nlohmann::json::object();
        return true;
    }
    std::unique_ptr<Transaction> Begin(std::string& error) override {
        error = "store unavailable: " + m_Why;
        return nullptr;
    }

private:
    const std::string m_Why;
};

}  // namespace

LocalDatabaseService::LocalDatabaseService(const std::filesystem::path& dataDir, std::chrono::milliseconds busyTimeout) {
    std::string error;
    if (!m_File->Open(dataDir / kFileName, busyTimeout, error)) {
        engine::Log::Error("Cloud store unavailable, keeping its data in memory only; writes are not saved: " + error);
        engine::StoreHealth::ReportUnsaved(dataDir / kFileName);
        m_OpenError = error;
    }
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
    else store = std::make_shared<UnavailableTreeStore>(m_OpenError);
    slot = std::make_shared<TreeDatabaseInstance>(canonical, std::move(store));
    return slot;
}

}  // namespace services::backend
