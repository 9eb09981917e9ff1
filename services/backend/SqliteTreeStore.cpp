#include "services/backend/SqliteTreeStore.h"

#include <set>

#include "engine/core/Log.h"
#include "services/backend/JsonTree.h"

namespace services::backend {
namespace {

using engine::SqlDatabase;

std::string Text(const nlohmann::json& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Calls fn(path, value) for each record of `tree`.
template <typename Fn>
void ForEachRecord(const nlohmann::json& tree, Fn&& fn) {
    if (!tree.is_object()) {
        if (!tree.is_null()) fn(std::string(), tree);
        return;
    }
    for (const auto& [key, value] : tree.items()) {
        if (!value.is_object()) {
            fn(key, value);
            continue;
        }
        for (const auto& [child, sub] : value.items()) fn(key + "/" + child, sub);
    }
}

bool Upsert(SqlDatabase& db, const std::string& url, const std::string& path, std::int64_t version, const nlohmann::json& value,
            std::string& error) {
    return db.Execute("INSERT INTO records (url, path, version, value) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT(url, path) DO UPDATE SET version = excluded.version, value = excluded.value",
                      {url, path, version, Text(value)}, nullptr, &error);
}

// Marks the live record at `path` removed.
bool Drop(SqlDatabase& db, const std::string& url, const std::string& path, std::int64_t version, std::string& error) {
    return db.Execute("UPDATE records SET version = ?, value = NULL WHERE url = ? AND path = ? AND value IS NOT NULL",
                      {version, url, path}, nullptr, &error);
}

// Marks every live record at or under the top-level key removed ('0' follows '/').
bool DropUnder(SqlDatabase& db, const std::string& url, const std::string& top, std::int64_t version, std::string& error) {
    return db.Execute("UPDATE records SET version = ?, value = NULL WHERE url = ? AND value IS NOT NULL "
                      "AND (path = ? OR (path > ? AND path < ?))",
                      {version, url, top, top + "/", top + "0"}, nullptr, &error);
}

bool DropAll(SqlDatabase& db, const std::string& url, std::int64_t version, std::string& error) {
    return db.Execute("UPDATE records SET version = ?, value = NULL WHERE url = ? AND value IS NOT NULL", {version, url}, nullptr, &error);
}

bool SetVersion(SqlDatabase& db, const std::string& url, std::int64_t version, std::string& error) {
    return db.Execute("INSERT INTO tree_versions (url, version) VALUES (?, ?) ON CONFLICT(url) DO UPDATE SET version = excluded.version",
                      {url, version}, nullptr, &error);
}

void SetAside(SqlDatabase& db, const std::string& url, const std::string& text) {
    db.Execute("INSERT INTO set_aside (url, text) VALUES (?, ?)", {url, text});
}

// Stores the records of `tree` that lie under the changed paths.
bool WriteChanged(SqlDatabase& db, const std::string& url, const nlohmann::json& tree, const std::vector<std::string>& changed,
                  std::int64_t version, std::string& error) {
    bool all = false;
    std::set<std::string> tops;     // top-level keys rewritten whole
    std::set<std::string> records;  // "top/child" records rewritten
    for (const std::string& path : changed) {
        const std::vector<std::string> keys = JsonTree::Split(path);
        if (keys.empty() || !tree.is_object()) {
            all = true;
            break;
        }
        const auto it = tree.find(keys[0]);
        if (keys.size() >= 2 && (it == tree.end() || it->is_object()))
            records.insert(keys[0] + "/" + keys[1]);
        else
            tops.insert(keys[0]);
    }
    // Removals first: a rewrite may bring a dropped record back.
    if (all) {
        if (!DropAll(db, url, version, error)) return false;
        bool ok = true;
        ForEachRecord(tree, [&](const std::string& path, const nlohmann::json& value) { ok = ok && Upsert(db, url, path, version, value, error); });
        return ok;
    }
    if (!Drop(db, url, "", version, error)) return false;  // a root that was not an object
    for (const std::string& top : tops)
        if (!DropUnder(db, url, top, version, error)) return false;
    for (const std::string& top : tops) {
        const auto it = tree.find(top);
        if (it == tree.end()) continue;
        if (!it->is_object()) {
            if (!Upsert(db, url, top, version, *it, error)) return false;
            continue;
        }
        for (const auto& [child, sub] : it->items())
            if (!Upsert(db, url, top + "/" + child, version, sub, error)) return false;
    }
    for (const std::string& record : records) {
        const std::string top = record.substr(0, record.find('/'));
        if (tops.count(top)) continue;
        if (!Drop(db, url, top, version, error)) return false;  // the top-level value it replaced
        const nlohmann::json value = JsonTree::Get(tree, record);
        if (value.is_null() ? !Drop(db, url, record, version, error) : !Upsert(db, url, record, version, value, error)) return false;
    }
    return true;
}

// Splits each whole tree of the earlier layout into records, as one version
// after the one it had; a text that does not parse is set aside.
bool MigrateTrees(SqlDatabase& db, std::string& error) {
    std::vector<SqlDatabase::Row> rows;
    if (!db.Execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'trees'", {}, &rows, &error)) return false;
    if (rows.empty()) return true;
    if (!db.Execute("BEGIN IMMEDIATE", {}, nullptr, &error)) return false;
    const auto fail = [&] {
        db.Execute("ROLLBACK");
        return false;
    };
    rows.clear();
    if (!db.Execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'trees'", {}, &rows, &error)) return fail();
    if (rows.empty()) return db.Execute("COMMIT", {}, nullptr, &error);  // another process migrated it meanwhile
    rows.clear();
    if (!db.Execute("SELECT t.url, t.tree, COALESCE(v.version, 0) FROM trees t LEFT JOIN tree_versions v ON v.url = t.url", {}, &rows,
                    &error))
        return fail();
    for (const auto& row : rows) {
        const std::string url = SqlDatabase::Text(row[0]);
        const std::string text = SqlDatabase::Text(row[1]);
        const std::int64_t version = SqlDatabase::Int(row[2]) + 1;
        const std::string suffix = "#damaged";
        if (url.size() > suffix.size() && url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0) {
            SetAside(db, url.substr(0, url.size() - suffix.size()), text);
            continue;
        }
        const nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
        if (tree.is_discarded()) {
            engine::Log::Error("Cloud store: the tree of " + url + " is damaged; starting it empty (the old text is kept aside)");
            SetAside(db, url, text);
        } else {
            bool ok = true;
            ForEachRecord(JsonTree::Normalized(tree),
                          [&](const std::string& path, const nlohmann::json& value) { ok = ok && Upsert(db, url, path, version, value, error); });
            if (!ok) return fail();
        }
        if (!SetVersion(db, url, version, error)) return fail();
    }
    if (!db.Execute("DROP TABLE trees", {}, nullptr, &error) || !db.Execute("COMMIT", {}, nullptr, &error)) return fail();
    engine::Log::Info("Cloud store: " + std::to_string(rows.size()) + " stored trees split into records");
    return true;
}

}  // namespace

bool SqliteTreeStore::File::Open(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout, std::string& error) {
    std::lock_guard lock(mutex);
    if (!db.Open(path, error)) return false;
    db.SetBusyTimeout(busyTimeout);
    // The index lets a reader that is one commit behind read that commit's rows only.
    if (!db.CreateSchema({"CREATE TABLE IF NOT EXISTS tree_versions (url TEXT PRIMARY KEY, version INTEGER NOT NULL)",
                        "CREATE TABLE IF NOT EXISTS records (url TEXT NOT NULL, path TEXT NOT NULL, version INTEGER NOT NULL, "
                        "value TEXT, PRIMARY KEY (url, path)) WITHOUT ROWID",
                        "CREATE INDEX IF NOT EXISTS records_by_version ON records (url, version)",
                        "CREATE TABLE IF NOT EXISTS set_aside (url TEXT NOT NULL, text TEXT NOT NULL)"},
                       &error) ||
        !MigrateTrees(db, error)) {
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
        if (!ReadRecords(m_Db, m_Url, known, out, error)) return false;
        m_ReadVersion = out.version;
        return true;
    }

    bool Commit(const nlohmann::json& tree, const std::vector<std::string>& changed, std::int64_t& version, std::string& error) override {
        if (m_ReadVersion < 0) {
            error = "committed before reading";
            return false;
        }
        const std::int64_t next = m_ReadVersion + 1;
        if (!WriteChanged(m_Db, m_Url, tree, changed, next, error) || !SetVersion(m_Db, m_Url, next, error) ||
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

bool SqliteTreeStore::ReadRecords(engine::SqlDatabase& db, const std::string& url, std::int64_t known, Snapshot& out, std::string& error) {
    out.tree.reset();
    out.changes.clear();
    std::vector<SqlDatabase::Row> rows;
    if (!db.Execute("SELECT version FROM tree_versions WHERE url = ?", {url}, &rows, &error)) return false;
    out.version = rows.empty() ? 0 : SqlDatabase::Int(rows[0][0]);
    if (out.version == known) return true;
    const bool whole = known < 0 || known > out.version;
    rows.clear();
    if (whole ? !db.Execute("SELECT path, value FROM records WHERE url = ? AND value IS NOT NULL", {url}, &rows, &error)
              : !db.Execute("SELECT path, value FROM records WHERE url = ? AND version > ?", {url, known}, &rows, &error))
        return false;
    std::vector<std::pair<std::string, nlohmann::json>> removed;
    std::vector<std::pair<std::string, nlohmann::json>> written;
    for (auto& row : rows) {
        std::string path = SqlDatabase::Text(row[0]);
        if (std::holds_alternative<std::monostate>(row[1])) {
            removed.emplace_back(std::move(path), nullptr);
            continue;
        }
        nlohmann::json value = nlohmann::json::parse(SqlDatabase::Text(row[1]), nullptr, false);
        if (value.is_discarded()) {
            // Read as absent; the next write of it replaces it, the copy stays for repair.
            engine::Log::Error("Cloud store: the record \"" + path + "\" of " + url + " is damaged; reading it as empty (the old text is kept aside)");
            SetAside(db, url + "/" + path, SqlDatabase::Text(row[1]));
            db.Execute("UPDATE records SET value = NULL WHERE url = ? AND path = ?", {url, path});
            removed.emplace_back(std::move(path), nullptr);
            continue;
        }
        written.emplace_back(std::move(path), std::move(value));
    }
    if (whole) {
        nlohmann::json tree = nlohmann::json::object();
        // Records never overlap, so each goes straight to its place.
        for (auto& [path, value] : written) {
            if (path.empty()) {
                tree = std::move(value);
                break;
            }
            const auto slash = path.find('/');
            if (slash == std::string::npos)
                tree[path] = std::move(value);
            else
                tree[path.substr(0, slash)][path.substr(slash + 1)] = std::move(value);
        }
        out.tree = std::move(tree);
        return true;
    }
    // Removals first: a record removed since may have made way for one written since.
    out.changes = std::move(removed);
    for (auto& change : written) out.changes.push_back(std::move(change));
    return true;
}

bool SqliteTreeStore::Read(std::int64_t known, Snapshot& out, std::string& error) {
    std::lock_guard lock(m_File->mutex);
    // One read transaction, so the version and the rows come from one snapshot.
    if (!m_File->db.Execute("BEGIN", {}, nullptr, &error)) return false;
    const bool ok = ReadRecords(m_File->db, m_Url, known, out, error);
    m_File->db.Execute("COMMIT");
    return ok;
}

std::unique_ptr<TreeStore::Transaction> SqliteTreeStore::Begin(std::string& error) {
    std::unique_lock lock(m_File->mutex);
    if (!m_File->db.Execute("BEGIN IMMEDIATE", {}, nullptr, &error)) return nullptr;
    return std::make_unique<SqliteTransaction>(std::move(lock), m_File->db, m_Url);
}

}  // namespace services::backend
