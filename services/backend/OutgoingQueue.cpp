#include "services/backend/OutgoingQueue.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace services::backend {
namespace {

// Expects the columns in the order id, url, kind, path, body. The kind is stored as the enum's
// number (0 Set, 1 Update, 2 Remove) and other numbers read as Set; reordering the enum would
// change the meaning of rows left by an earlier run.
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

// True when `p` is `path` or lies under it.
bool AtOrUnder(const std::string& p, const std::string& path) {
    return path.empty() || p == path || (p.size() > path.size() && p.compare(0, path.size(), path) == 0 && p[path.size()] == '/');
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

OutgoingQueue::OutgoingQueue(const std::filesystem::path& file, Limits limits) : m_Limits(limits) {
    std::string error;
    if (!m_Db.Open(file, error) ||
        !m_Db.CreateSchema({"CREATE TABLE IF NOT EXISTS writes (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL, "
                          "kind INTEGER NOT NULL, path TEXT NOT NULL, body TEXT NOT NULL)",
                          "CREATE TABLE IF NOT EXISTS rejected (id INTEGER PRIMARY KEY, url TEXT NOT NULL, kind INTEGER NOT NULL, "
                          "path TEXT NOT NULL, body TEXT NOT NULL, reason TEXT NOT NULL)"},
                         &error)) {
        engine::Log::Error("Database outbox unavailable; unsent writes are kept in memory only until the game ends: " + error);
        m_Db.Close();
        return;
    }
    m_Db.SetBusyTimeout(m_Limits.busyTimeout);
    std::vector<engine::SqlDatabase::Row> rows;
    if (m_Db.Execute("SELECT MAX(m) FROM (SELECT MAX(id) AS m FROM writes UNION ALL SELECT MAX(id) FROM rejected "
                     "UNION ALL SELECT seq FROM sqlite_sequence WHERE name = 'writes')",
                     {}, &rows) &&
        !rows.empty())
        m_LastId = engine::SqlDatabase::Int(rows[0][0]);
    const std::size_t pending = Size();
    if (pending > 0) engine::Log::Info("Database outbox: " + std::to_string(pending) + " unsent write(s) from an earlier run");
}

bool OutgoingQueue::IsDurable() {
    std::lock_guard lock(m_Mutex);
    return m_Db.IsOpen() && m_Memory.empty();
}

std::size_t OutgoingQueue::InMemory() {
    std::lock_guard lock(m_Mutex);
    return m_Memory.size();
}

bool OutgoingQueue::InsertLocked(const QueuedWrite& w, std::string& error) {
    return m_Db.Execute("INSERT INTO writes (id, url, kind, path, body) VALUES (?, ?, ?, ?, ?)",
                        {w.id, w.url, static_cast<std::int64_t>(w.kind), w.path, w.body}, nullptr, &error);
}

void OutgoingQueue::CoalesceLocked(const std::string& url, const std::string& path) {
    // A write on its way to the server may be dropped too: its acknowledgement then finds nothing to remove.
    if (m_Db.IsOpen())
        m_Db.Execute("DELETE FROM writes WHERE url = ? AND (? = '' OR path = ? OR substr(path, 1, length(?) + 1) = ? || '/')",
                     {url, path, path, path, path});
    std::erase_if(m_Memory, [&](const QueuedWrite& w) { return w.url == url && AtOrUnder(w.path, path); });
}

std::int64_t OutgoingQueue::MergeUpdateLocked(const std::string& url, const std::string& path, const std::string& body) {
    std::vector<QueuedWrite> all = AllLocked(nullptr);
    if (all.size() < 2) return 0;  // the only write may be on its way
    const auto newest = std::find_if(all.rbegin(), all.rend(), [&](const QueuedWrite& w) { return w.url == url; });
    if (newest == all.rend() || newest->id == all.front().id) return 0;
    if (newest->kind != QueuedWrite::Kind::Update || newest->path != path) return 0;
    nlohmann::json merged = nlohmann::json::parse(newest->body, nullptr, false);
    const nlohmann::json added = nlohmann::json::parse(body, nullptr, false);
    if (!merged.is_object() || !added.is_object()) return 0;
    // Keys such as "a" and "a/b" in the two would depend on the order they are applied in.
    for (const auto& [key, value] : added.items())
        for (const auto& [old, unused] : merged.items())
            if (key != old && (AtOrUnder(key, old) || AtOrUnder(old, key))) return 0;
    for (const auto& [key, value] : added.items()) merged[key] = value;
    const std::string text = merged.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    for (QueuedWrite& w : m_Memory)
        if (w.id == newest->id) {
            w.body = text;
            return w.id;
        }
    return m_Db.IsOpen() && m_Db.Execute("UPDATE writes SET body = ? WHERE id = ?", {text, newest->id}) ? newest->id : 0;
}

std::int64_t OutgoingQueue::Add(const std::string& url, QueuedWrite::Kind kind, const std::string& path, const std::string& body) {
    std::lock_guard lock(m_Mutex);
    if (kind == QueuedWrite::Kind::Update)
        if (const std::int64_t merged = MergeUpdateLocked(url, path, body)) return merged;
    const QueuedWrite w{++m_LastId, url, kind, path, body};
    std::string error = "the outbox file is not open";
    if (m_Db.IsOpen() && m_Db.Execute("BEGIN IMMEDIATE", {}, nullptr, &error)) {
        // One transaction: one sync to disk, and never the coalescing without the insert.
        if (kind != QueuedWrite::Kind::Update) CoalesceLocked(url, path);
        // What waited in memory goes first, under the ids it already has.
        bool ok = true;
        for (const QueuedWrite& held : m_Memory) ok = ok && InsertLocked(held, error);
        ok = ok && InsertLocked(w, error) && m_Db.Execute("COMMIT", {}, nullptr, &error);
        if (ok) {
            if (!m_Memory.empty()) engine::Log::Info("Database outbox writable again; the writes held in memory are stored");
            m_Memory.clear();
            m_MemoryLogged = false;
            return w.id;
        }
        m_Db.Execute("ROLLBACK");
    } else if (kind != QueuedWrite::Kind::Update) {
        CoalesceLocked(url, path);
    }
    if (!m_MemoryLogged) {
        m_MemoryLogged = true;
        engine::Log::Error("Database outbox write failed; writes are kept in memory until the file takes them: " + error);
    }
    m_Memory.push_back(w);
    return w.id;
}

std::vector<QueuedWrite> OutgoingQueue::AllLocked(const std::string* url) {
    std::vector<QueuedWrite> out;
    if (m_Db.IsOpen()) {
        std::vector<engine::SqlDatabase::Row> rows;
        if (url) m_Db.Execute("SELECT id, url, kind, path, body FROM writes WHERE url = ? ORDER BY id", {*url}, &rows);
        else m_Db.Execute("SELECT id, url, kind, path, body FROM writes ORDER BY id", {}, &rows);
        for (const auto& r : rows) out.push_back(FromRow(r));
    }
    for (const auto& w : m_Memory)
        if (!url || w.url == *url) out.push_back(w);
    std::stable_sort(out.begin(), out.end(), [](const QueuedWrite& a, const QueuedWrite& b) { return a.id < b.id; });
    return out;
}

std::optional<QueuedWrite> OutgoingQueue::Oldest() {
    std::lock_guard lock(m_Mutex);
    std::optional<QueuedWrite> oldest;
    if (m_Db.IsOpen()) {
        std::vector<engine::SqlDatabase::Row> rows;
        if (m_Db.Execute("SELECT id, url, kind, path, body FROM writes ORDER BY id LIMIT 1", {}, &rows) && !rows.empty())
            oldest = FromRow(rows[0]);
    }
    if (!m_Memory.empty() && (!oldest || m_Memory.front().id < oldest->id)) oldest = m_Memory.front();
    return oldest;
}

std::vector<QueuedWrite> OutgoingQueue::PendingFor(const std::string& url) {
    std::lock_guard lock(m_Mutex);
    return AllLocked(&url);
}

void OutgoingQueue::Acknowledge(std::int64_t id) {
    std::lock_guard lock(m_Mutex);
    const auto held = std::find_if(m_Memory.begin(), m_Memory.end(), [&](const QueuedWrite& w) { return w.id == id; });
    if (held != m_Memory.end()) {
        m_Memory.erase(held);
        return;
    }
    if (m_Db.IsOpen()) m_Db.Execute("DELETE FROM writes WHERE id = ?", {id});
}

void OutgoingQueue::Reject(std::int64_t id, const std::string& reason) {
    std::lock_guard lock(m_Mutex);
    const auto held = std::find_if(m_Memory.begin(), m_Memory.end(), [&](const QueuedWrite& w) { return w.id == id; });
    if (held != m_Memory.end()) {
        m_Memory.erase(held);
        ++m_MemoryRejected;
        return;
    }
    if (!m_Db.IsOpen() || !m_Db.Execute("BEGIN IMMEDIATE")) return;
    m_Db.Execute("INSERT OR REPLACE INTO rejected (id, url, kind, path, body, reason) SELECT id, url, kind, path, body, ? FROM writes WHERE id = ?",
                 {reason, id});
    m_Db.Execute("DELETE FROM writes WHERE id = ?", {id});
    // Kept for inspection, not for ever: the newest ones tell what is going wrong now.
    m_Db.Execute("DELETE FROM rejected WHERE id NOT IN (SELECT id FROM rejected ORDER BY id DESC LIMIT ?)",
                 {static_cast<std::int64_t>(m_Limits.maxRejected)});
    if (!m_Db.Execute("COMMIT")) m_Db.Execute("ROLLBACK");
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
    // The memory count starts at zero in each run, while the rejected table adds up over runs.
    std::size_t n = m_MemoryRejected;
    std::vector<engine::SqlDatabase::Row> rows;
    if (m_Db.IsOpen() && m_Db.Execute("SELECT COUNT(*) FROM rejected", {}, &rows) && !rows.empty())
        n += static_cast<std::size_t>(engine::SqlDatabase::Int(rows[0][0]));
    return n;
}

}  // namespace services::backend
