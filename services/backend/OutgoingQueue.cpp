#include "services/backend/OutgoingQueue.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace services::backend {
namespace {

QueuedWrite FromRow(const engine::SqlDatabase::Row& r) {
    QueuedWrite w;
    w.id = engine::SqlDatabase::Int(r[0]);
    w.url = engine::SqlDatabase::Text(r[1]);
    const auto kind = engine::SqlDatabase::Int(r[2]);
    w.kind = kind == 1 ? QueuedWrite::Kind::Update : kind == 2 ? QueuedWrite::Kind::Remove : QueuedWrite::Kind::Set;
    w.path = engine::SqlDatabase::Text(r[3]);
    w.body = engine::SqlDatabase::Text(r[4]);
    return w;
}

}  // namespace

const char* OutgoingQueue::KindName(QueuedWrite::Kind kind) {
    switch (kind) {
        case QueuedWrite::Kind::Set: return "set";
        case QueuedWrite::Kind::Update: return "update";
        case QueuedWrite::Kind::Remove: return "remove";
    }
    return "?";
}

OutgoingQueue::OutgoingQueue(const std::filesystem::path& file) {
    std::string error;
    if (!m_Db.Open(file, error) ||
        !m_Db.Execute("CREATE TABLE IF NOT EXISTS writes (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL, "
                      "kind INTEGER NOT NULL, path TEXT NOT NULL, body TEXT NOT NULL)",
                      {}, nullptr, &error) ||
        !m_Db.Execute("CREATE TABLE IF NOT EXISTS rejected (id INTEGER PRIMARY KEY, url TEXT NOT NULL, kind INTEGER NOT NULL, "
                      "path TEXT NOT NULL, body TEXT NOT NULL, reason TEXT NOT NULL)",
                      {}, nullptr, &error)) {
        engine::Log::Error("Database outbox unavailable; unsent writes are kept in memory only until the game ends: " + error);
        m_Db.Close();
        return;
    }
    const std::size_t pending = Size();
    if (pending > 0) engine::Log::Info("Database outbox: " + std::to_string(pending) + " unsent write(s) from an earlier run");
}

bool OutgoingQueue::IsDurable() {
    std::lock_guard lock(m_Mutex);
    return m_Db.IsOpen();
}

std::int64_t OutgoingQueue::Add(const std::string& url, QueuedWrite::Kind kind, const std::string& path, const std::string& body) {
    std::lock_guard lock(m_Mutex);
    if (kind != QueuedWrite::Kind::Update) {
        // A set or remove replaces everything at and below its path, so older
        // writes there would change nothing: drop them, so that a long time
        // offline does not pile up copies of the same record.
        const auto under = [&](const std::string& p) {
            return path.empty() || p == path || (p.size() > path.size() && p.compare(0, path.size(), path) == 0 && p[path.size()] == '/');
        };
        // One transaction with the insert below: one sync to disk, and never the delete without the insert.
        if (m_Db.IsOpen() && m_Db.Execute("BEGIN IMMEDIATE")) {
            m_Db.Execute("DELETE FROM writes WHERE url = ? AND (? = '' OR path = ? OR substr(path, 1, length(?) + 1) = ? || '/')",
                         {url, path, path, path, path});
            std::string error;
            const bool added = m_Db.Execute("INSERT INTO writes (url, kind, path, body) VALUES (?, ?, ?, ?)",
                                            {url, static_cast<std::int64_t>(kind), path, body}, nullptr, &error);
            if (added && m_Db.Execute("COMMIT")) return m_Db.LastInsertId();
            m_Db.Execute("ROLLBACK");
            engine::Log::Error("Database outbox write failed; this write is kept in memory only: " + error);
            QueuedWrite w{m_NextMemoryId++ + (1LL << 40), url, kind, path, body};
            m_Memory.push_back(w);
            return w.id;
        }
        // The memory queue's front may be on its way to the server; it stays.
        if (m_Memory.size() > 1)
            m_Memory.erase(std::remove_if(m_Memory.begin() + 1, m_Memory.end(),
                                          [&](const QueuedWrite& w) { return w.url == url && under(w.path); }),
                           m_Memory.end());
    }
    if (m_Db.IsOpen()) {
        std::string error;
        if (m_Db.Execute("INSERT INTO writes (url, kind, path, body) VALUES (?, ?, ?, ?)",
                         {url, static_cast<std::int64_t>(kind), path, body}, nullptr, &error))
            return m_Db.LastInsertId();
        engine::Log::Error("Database outbox write failed; this write is kept in memory only: " + error);
    }
    QueuedWrite w{m_NextMemoryId++, url, kind, path, body};
    // Memory ids sort after every stored one so the order holds.
    w.id += (1LL << 40);
    m_Memory.push_back(w);
    return w.id;
}

std::optional<QueuedWrite> OutgoingQueue::Oldest() {
    std::lock_guard lock(m_Mutex);
    if (m_Db.IsOpen()) {
        std::vector<engine::SqlDatabase::Row> rows;
        if (m_Db.Execute("SELECT id, url, kind, path, body FROM writes ORDER BY id LIMIT 1", {}, &rows) && !rows.empty())
            return FromRow(rows[0]);
    }
    if (!m_Memory.empty()) return m_Memory.front();
    return std::nullopt;
}

std::vector<QueuedWrite> OutgoingQueue::PendingFor(const std::string& url) {
    std::lock_guard lock(m_Mutex);
    std::vector<QueuedWrite> out;
    if (m_Db.IsOpen()) {
        std::vector<engine::SqlDatabase::Row> rows;
        m_Db.Execute("SELECT id, url, kind, path, body FROM writes WHERE url = ? ORDER BY id", {url}, &rows);
        for (const auto& r : rows) out.push_back(FromRow(r));
    }
    for (const auto& w : m_Memory)
        if (w.url == url) out.push_back(w);
    return out;
}

void OutgoingQueue::Acknowledge(std::int64_t id) {
    std::lock_guard lock(m_Mutex);
    if (!m_Memory.empty() && m_Memory.front().id == id) {
        m_Memory.pop_front();
        return;
    }
    if (m_Db.IsOpen()) m_Db.Execute("DELETE FROM writes WHERE id = ?", {id});
}

void OutgoingQueue::Reject(std::int64_t id, const std::string& reason) {
    std::lock_guard lock(m_Mutex);
    if (!m_Memory.empty() && m_Memory.front().id == id) {
        m_Memory.pop_front();
        ++m_MemoryRejected;
        return;
    }
    if (!m_Db.IsOpen()) return;
    m_Db.Execute("INSERT OR REPLACE INTO rejected (id, url, kind, path, body, reason) SELECT id, url, kind, path, body, ? FROM writes WHERE id = ?",
                 {reason, id});
    m_Db.Execute("DELETE FROM writes WHERE id = ?", {id});
}

std::size_t OutgoingQueue::Size() {
    std::lock_guard lock(m_Mutex);
    std::size_t n = m_Memory.size();
    std::vector<engine::SqlDatabase::Row> rows;
    if (m_Db.IsOpen() && m_Db.Execute("SELECT COUNT(*) FROM writes", {}, &rows) && !rows.empty())
        n += static_cast<std::size_t>(engine::SqlDatabase::Int(rows[0][0]));
    return n;
}

std::size_t OutgoingQueue::RejectedCount() {
    std::lock_guard lock(m_Mutex);
    std::size_t n = m_MemoryRejected;
    std::vector<engine::SqlDatabase::Row> rows;
    if (m_Db.IsOpen() && m_Db.Execute("SELECT COUNT(*) FROM rejected", {}, &rows) && !rows.empty())
        n += static_cast<std::size_t>(engine::SqlDatabase::Int(rows[0][0]));
    return n;
}

}  // namespace services::backend
