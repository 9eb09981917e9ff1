#include "services/backend/SqliteTreeStore.h"

#include "engine/core/Log.h"

namespace services::backend {
namespace {

bool HasVersionColumn(engine::SqlDatabase& db) {
    std::vector<engine::SqlDatabase::Row> columns;
    if (!db.Execute("PRAGMA table_info(trees)", {}, &columns)) return false;
    for (const auto& c : columns)
        if (c.size() > 1 && engine::SqlDatabase::Text(c[1]) == "version") return true;
    return false;
}

}  // namespace

bool SqliteTreeStore::File::Open(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout, std::string& error) {
    std::lock_guard lock(mutex);
    if (!db.Open(path, error)) return false;
    db.SetBusyTimeout(busyTimeout);
    if (!db.Execute("CREATE TABLE IF NOT EXISTS trees (url TEXT PRIMARY KEY, tree TEXT NOT NULL, version INTEGER NOT NULL DEFAULT 0)",
                    {}, nullptr, &error)) {
        db.Close();
        return false;
    }
    // A file from before versions: its rows start at 0. Another process may
    // add the column at the same moment, hence the second look.
    if (!HasVersionColumn(db) &&
        !db.Execute("ALTER TABLE trees ADD COLUMN version INTEGER NOT NULL DEFAULT 0", {}, nullptr, &error) &&
        !HasVersionColumn(db)) {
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
        if (!m_Db.Execute("INSERT INTO trees (url, tree, version) VALUES (?, ?, ?) "
                          "ON CONFLICT(url) DO UPDATE SET tree = excluded.tree, version = excluded.version",
                          {m_Url, tree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), next}, nullptr, &error) ||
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
    if (!db.Execute("SELECT version, CASE WHEN version = ? THEN NULL ELSE tree END FROM trees WHERE url = ?", {known, url}, &rows,
                    &error))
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
        db.Execute("INSERT OR REPLACE INTO trees (url, tree, version) SELECT url || '#damaged', tree, version FROM trees WHERE url = ?",
                   {url});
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
