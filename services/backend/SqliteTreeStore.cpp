#include "services/backend/SqliteTreeStore.h"

#include "engine/core/Log.h"

namespace services::backend {

bool SqliteTreeStore::File::Open(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout, std::string& error) {
    std::lock_guard lock(mutex);
    if (!db.Open(path, error)) return false;
    db.SetBusyTimeout(busyTimeout);
    // The versions have a table of their own: a version column after the
    // tree's text would make every check read through the whole tree.
    if (!db.Execute("CREATE TABLE IF NOT EXISTS trees (url TEXT PRIMARY KEY, tree TEXT NOT NULL)", {}, nullptr, &error) ||
        !db.Execute("CREATE TABLE IF NOT EXISTS tree_versions (url TEXT PRIMARY KEY, version INTEGER NOT NULL)", {}, nullptr, &error)) {
        db.Close();
        return false;
    }
    return true;
}

// The write transaction holds the connection's mutex for its whole life, so
// no other thread's statement lands inside it.
class SqliteTreeStore::SqliteTransaction : public TreeStore::Transaction {
public:
    SqliteTransaction(std::unique_lock<std::mutex> lock, engine::SqlDatabase& db, const std::string& url)
        : m_Lock(std::move(lock)), m_Db(db), m_Url(url) {}
    ~SqliteTransaction() override {
        if (!m_Committed) m_Db.Execute("ROLLBACK");
    }

    bool Read(std::int64_t known, Snapshot& out, std::string& error) override {
        if (!ReadRow(m_Db, m_Url, known, out, error)) return false;
        m_ReadVersion = out.version;
        return true;
    }

    bool Commit(const nlohmann::json& tree, std::int64_t& version, std::string& error) override {
        if (m_ReadVersion < 0) {
            error = "committed before reading";
            return false;
        }
        const std::int64_t next = m_ReadVersion + 1;
        if (!m_Db.Execute("INSERT INTO trees (url, tree) VALUES (?, ?) ON CONFLICT(url) DO UPDATE SET tree = excluded.tree",
                          {m_Url, tree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}, nullptr, &error) ||
            !m_Db.Execute("INSERT INTO tree_versions (url, version) VALUES (?, ?) ON CONFLICT(url) DO UPDATE SET version = excluded.version",
                          {m_Url, next}, nullptr, &error) ||
            !m_Db.Execute("COMMIT", {}, nullptr, &error))
            return false;
        m_Committed = true;
        version = next;
        return true;
    }

private:
    std::unique_lock<std::mutex> m_Lock;
    engine::SqlDatabase& m_Db;
    const std::string& m_Url;
    std::int64_t m_ReadVersion = -1;
    bool m_Committed = false;
};

SqliteTreeStore::SqliteTreeStore(std::shared_ptr<File> file, std::string url) : m_File(std::move(file)), m_Url(std::move(url)) {}

bool SqliteTreeStore::ReadRow(engine::SqlDatabase& db, const std::string& url, std::int64_t known, Snapshot& out, std::string& error) {
    std::vector<engine::SqlDatabase::Row> rows;
    // One statement, so the version and the tree come from one snapshot. A
    // tree stored before versions were kept is version 0.
    if (!db.Execute("SELECT COALESCE(v.version, 0), CASE WHEN COALESCE(v.version, 0) = ? THEN NULL ELSE t.tree END "
                    "FROM trees t LEFT JOIN tree_versions v ON v.url = t.url WHERE t.url = ?",
                    {known, url}, &rows, &error))
        return false;
    out.tree.reset();
    if (rows.empty()) {
        out.version = 0;
        if (known != 0) out.tree = nlohmann::json::object();
        return true;
    }
    out.version = engine::SqlDatabase::Int(rows[0][0]);
    if (std::holds_alternative<std::monostate>(rows[0][1])) return true;
    nlohmann::json tree = nlohmann::json::parse(engine::SqlDatabase::Text(rows[0][1]), nullptr, false);
    if (tree.is_discarded()) {
        // Read as empty; the next commit replaces it, the copy stays for repair.
        engine::Log::Error("Cloud store: the tree of " + url + " is damaged; starting it empty (the old text is kept aside)");
        db.Execute("INSERT OR REPLACE INTO trees (url, tree) SELECT url || '#damaged', tree FROM trees WHERE url = ?", {url});
        tree = nlohmann::json::object();
    }
    out.tree = std::move(tree);
    return true;
}

bool SqliteTreeStore::Read(std::int64_t known, Snapshot& out, std::string& error) {
    std::lock_guard lock(m_File->mutex);
    return ReadRow(m_File->db, m_Url, known, out, error);
}

std::unique_ptr<TreeStore::Transaction> SqliteTreeStore::Begin(std::string& error) {
    std::unique_lock lock(m_File->mutex);
    if (!m_File->db.Execute("BEGIN IMMEDIATE", {}, nullptr, &error)) return nullptr;
    return std::make_unique<SqliteTransaction>(std::move(lock), m_File->db, m_Url);
}

}  // namespace services::backend
