#include "services/backend/LocalDatabaseService.h"

#include "engine/core/Log.h"
#include "services/backend/InstanceUrl.h"
#include "services/backend/TreeDatabaseInstance.h"

namespace services::backend {

LocalDatabaseService::LocalDatabaseService(const std::filesystem::path& dataDir) {
    std::string error;
    engine::SqlDatabase& db = m_File->db;
    if (!db.Open(dataDir / kFileName, error) ||
        !db.Execute("CREATE TABLE IF NOT EXISTS trees (url TEXT PRIMARY KEY, tree TEXT NOT NULL)", {}, nullptr, &error)) {
        engine::Log::Error("Cloud store unavailable, keeping its data in memory only: " + error);
        db.Close();
    }
}

LocalDatabaseService::~LocalDatabaseService() {
    std::lock_guard lock(m_Mutex);
    for (auto& [url, instance] : m_Instances) instance->Flush(std::chrono::seconds(10));
    m_Instances.clear();
}

bool LocalDatabaseService::File::Store(const std::string& url, const nlohmann::json& tree) {
    std::lock_guard lock(mutex);
    if (!db.IsOpen()) return false;
    std::string error;
    if (db.Execute("INSERT INTO trees (url, tree) VALUES (?, ?) ON CONFLICT(url) DO UPDATE SET tree = excluded.tree",
                     {url, tree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}, nullptr, &error))
        return true;
    engine::Log::Error("Cloud store write failed: " + error);
    return false;
}

std::shared_ptr<DatabaseInstance> LocalDatabaseService::Instance(const std::string& url) {
    const std::string canonical = CanonicalInstanceUrl(url);
    if (canonical.empty()) return nullptr;
    std::lock_guard lock(m_Mutex);
    auto& slot = m_Instances[canonical];
    if (slot) return slot;
    nlohmann::json tree = nlohmann::json::object();
    {
        std::lock_guard dbLock(m_File->mutex);
        engine::SqlDatabase& db = m_File->db;
        std::vector<engine::SqlDatabase::Row> rows;
        std::string error;
        if (db.IsOpen() && db.Execute("SELECT tree FROM trees WHERE url = ?", {canonical}, &rows, &error) && !rows.empty()) {
            tree = nlohmann::json::parse(engine::SqlDatabase::Text(rows[0][0]), nullptr, false);
            if (tree.is_discarded()) {
                engine::Log::Error("Cloud store: the tree of " + canonical + " is damaged; starting it empty (the old text is kept aside)");
                db.Execute("INSERT OR REPLACE INTO trees (url, tree) SELECT url || '#damaged', tree FROM trees WHERE url = ?",
                             {canonical});
                tree = nlohmann::json::object();
            }
        }
    }
    slot = std::make_shared<TreeDatabaseInstance>(canonical, std::move(tree),
                                                  [file = m_File, canonical](const nlohmann::json& t) { return file->Store(canonical, t); });
    return slot;
}

}  // namespace services::backend
