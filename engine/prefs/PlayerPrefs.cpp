#include "engine/prefs/PlayerPrefs.h"

#include <deque>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/storage/StoreFile.h"
#include "engine/storage/StoreHealth.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using Value = std::variant<std::int32_t, std::string>;
using Cache = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

// Bumped only with a migration; a file of any other version is set aside.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// GCC 12 at -O3 reports a false -Wrestrict overlap inside libstdc++'s
// operator+(const char*, string&&); the copy cannot overlap.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::string Describe(const fs::path& file) { return "'" + file.string() + "'"; }
#pragma GCC diagnostic pop

// Finalises on scope exit so every early return stays leak-free.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, const char* sql) { m_Rc = sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr); }
    ~Stmt() { sqlite3_finalize(m_Stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt(Stmt&& o) noexcept : m_Stmt(std::exchange(o.m_Stmt, nullptr)), m_Rc(o.m_Rc) {}
    Stmt& operator=(Stmt&& o) noexcept {
        std::swap(m_Stmt, o.m_Stmt);
        m_Rc = o.m_Rc;
        return *this;
    }
    sqlite3_stmt* get() const { return m_Stmt; }
    sqlite3_stmt* release() { return std::exchange(m_Stmt, nullptr); }
    int prepareRc() const { return m_Rc; }

private:
    sqlite3_stmt* m_Stmt = nullptr;
    int m_Rc = SQLITE_OK;
};

enum class OpenStatus {
    Ok,           // writable database, cache loaded
    ReadOnly,     // values loaded, but the file cannot take writes
    Corrupt,      // not a store we can trust: set it aside
    Unavailable,  // could not be opened or read (I/O, permissions, locks): leave it be
};

struct OpenResult {
    OpenStatus status = OpenStatus::Unavailable;
    std::string reason;
    sqlite3* db = nullptr;
    Cache cache;
};

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

OpenResult Fail(sqlite3* db, int rc, std::string what) {
    OpenResult r;
    r.status = IsCorruption(rc) ? OpenStatus::Corrupt : OpenStatus::Unavailable;
    r.reason = std::move(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return r;
}

OpenResult Reject(sqlite3* db, std::string why) {
    sqlite3_close(db);
    OpenResult r;
    r.status = OpenStatus::Corrupt;
    r.reason = std::move(why);
    return r;
}

// Runs a statement that yields at most one interesting first column.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    Stmt st(db, sql);
    if (st.prepareRc() != SQLITE_OK) return st.prepareRc();
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        out = text ? text : "";
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The table must be exactly ours: (key TEXT primary key, value).
bool HasExpectedTable(sqlite3* db) {
    Stmt st(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (st.prepareRc() != SQLITE_OK) return false;
    int columns = 0;
    bool ok = true;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        const int pk = sqlite3_column_int(st.get(), 2);
        const std::string_view n = name ? name : "";
        const std::string_view t = type ? type : "";
        if (columns == 0) ok = ok && n == "key" && t == "TEXT" && pk == 1;
        if (columns == 1) ok = ok && n == "value" && pk == 0;
        ++columns;
    }
    return ok && columns == 2;
}

OpenResult TryOpen(const fs::path& file) {
    OpenResult r;
    if (std::string damage = StoreFile::Damage(file); !damage.empty()) {
        r.status = OpenStatus::Corrupt;
        r.reason = std::move(damage);
        return r;
    }
    if (!StoreFile::CreatePrivate(file, r.reason)) return r;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    std::string check;
    rc = QueryText(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot read");
    if (check != "ok") return Reject(db, "integrity check: " + check);

    std::string version, objects;
    if ((rc = QueryText(db, "PRAGMA user_version", version)) != SQLITE_OK) return Fail(db, rc, "cannot read");
    if ((rc = QueryText(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK)
        return Fail(db, rc, "cannot read");
    const bool writable = sqlite3_db_readonly(db, "main") == 0;
    if (version == "0" && objects == "0") {
        if (!writable) return Fail(db, SQLITE_READONLY, "cannot create the store");
        // Not synced: an empty store holds nothing a crash could lose, its
        // table is made again at the next open, and the first write's sync
        // carries it (synchronous is FULL again below, before any write).
        rc = sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Fail(db, rc, "cannot create the store");
        }
    } else if (version != std::to_string(kSchemaVersion)) {
        return Reject(db, "unknown layout version " + version);
    } else if (!HasExpectedTable(db)) {
        return Reject(db, "unknown layout: no usable prefs table");
    }

    {
        Stmt st(db, "SELECT key, value FROM prefs");
        if (st.prepareRc() != SQLITE_OK) return Fail(db, st.prepareRc(), "cannot read");
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
            switch (sqlite3_column_type(st.get(), 1)) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(st.get(), 1);
                    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                        Log::Warning("PlayerPrefs: ignoring out-of-range value of key '" + key + "'");
                        break;
                    }
                    r.cache.emplace(std::move(key), static_cast<std::int32_t>(v));
                    break;
                }
                case SQLITE_TEXT: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
                    r.cache.emplace(std::move(key),
                                    std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 1))));
                    break;
                }
                default: Log::Warning("PlayerPrefs: ignoring value of unknown type under key '" + key + "'");
            }
        }
        if (rc != SQLITE_DONE) return Fail(db, rc, "cannot read");
    }

    if (!writable) {
        r.status = OpenStatus::ReadOnly;
        r.reason = "the file is read-only";
        sqlite3_close(db);
        return r;
    }
    // WAL + FULL: a commit is fsynced to the log before it returns, one sync per write.
    std::string mode;
    if ((rc = QueryText(db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK ||
        (rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        r.status = OpenStatus::ReadOnly;
        r.reason = std::string("cannot set up writing: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return r;
    }
    r.status = OpenStatus::Ok;
    r.db = db;
    return r;
}

// One key's state to commit: its value, or nothing for a deleted key.
struct Row {
    std::string key;
    std::optional<Value> value;
};

// Lock order: lifeMutex, writeMutex, then cacheMutex. Callers change the
// cache and mark keys dirty under cacheMutex only; the writer thread takes a
// snapshot of the dirty keys (the whole cache after a wipe) and commits it in
// one transaction under writeMutex, so no caller waits for a disk sync unless
// it asks to (Flush). Each commit is the cache's state at one instant, so a
// crash leaves the store as it was at some earlier moment, never a mixture.
struct Store {
    std::mutex lifeMutex;  // Open and Close
    std::mutex writeMutex;
    std::mutex cacheMutex;
    Cache cache;
    bool attached = false;  // Open called since the last Close
    fs::path path;

    // Under cacheMutex.
    KeySet dirty;              // keys whose cached state (value or absence) is not on disk
    bool pendingWipe = false;  // a DeleteAll that has not reached the disk
    bool stopWriter = false;
    std::uint64_t doneSeq = 0;  // changes up to here have had their commit attempt
    std::condition_variable wake;     // for the writer
    std::condition_variable durable;  // for Flush
    std::thread writer;
    // Bumped under cacheMutex; read without it for the once-a-frame check.
    std::atomic<std::uint64_t> changeSeq{0};
    std::atomic<std::uint64_t> handedSeq{0};  // changes handed to the writer
    std::atomic<bool> frameDriven{false};      // a frame loop calls Commit
    // Under cacheMutex: the cache's state of the changed keys at each hand-over,
    // oldest first. Taken when handed, so a writer that wakes late never picks
    // up half of the next frame's writes.
    struct Batch {
        std::vector<Row> rows;
        KeySet keys;
        bool wipe = false;
        std::uint64_t seq = 0;
    };
    std::deque<Batch> batches;
    bool writing = false;  // a batch taken from `batches` is being committed

    // Under writeMutex only.
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    std::atomic<bool> writeFailing{false};

    std::atomic<bool> memoryWarned{false};

    void WarnIfMemoryOnly() {
        if (!attached && !memoryWarned.exchange(true))
            Log::Warning("PlayerPrefs: no store file is open; preferences are kept in memory only");
    }

    void Detach() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        upsert = erase = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }

    // Writes one row. Returns an SQLite result code.
    int WriteRow(const Row& row) {
        sqlite3_stmt* st = row.value ? upsert : erase;
        sqlite3_bind_text(st, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
        if (row.value) {
            if (const auto* i = std::get_if<std::int32_t>(&*row.value)) {
                sqlite3_bind_int(st, 2, *i);
            } else {
                const std::string& v = std::get<std::string>(*row.value);
                sqlite3_bind_text(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
            }
        }
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // One transaction; under writeMutex. False when it did not commit.
    bool Commit(const std::vector<Row>& rows, bool wipe) {
        if (!db) return false;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (wipe && rc == SQLITE_OK) rc = sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
        for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) rc = WriteRow(*it);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            StoreHealth::ReportUnsaved(path);
            if (!writeFailing.exchange(true))
                Log::Error("PlayerPrefs: cannot write " + Describe(path) + ": " + message +
                           "; keeping preferences in memory");
            return false;
        }
        if (writeFailing.exchange(false))
            Log::Info("PlayerPrefs: writing to " + Describe(path) + " works again; unsaved preferences written");
        return true;
    }

    // Under cacheMutex: everything changed so far becomes one batch.
    void TakeBatch() {
        handedSeq.store(changeSeq.load());
        if (dirty.empty() && !pendingWipe) return;
        Batch b;
        b.wipe = pendingWipe;
        b.seq = changeSeq.load();
        if (b.wipe) {
            b.rows.reserve(cache.size());
            for (const auto& [k, v] : cache) b.rows.push_back({k, v});
        } else {
            b.rows.reserve(dirty.size());
            for (const std::string& k : dirty) {
                auto it = cache.find(k);
                b.rows.push_back({k, it == cache.end() ? std::nullopt : std::optional<Value>(it->second)});
            }
        }
        b.keys.swap(dirty);
        pendingWipe = false;
        batches.push_back(std::move(b));
    }

    // The writer thread: commits what it is handed, one transaction a batch.
    void WriterLoop() {
        std::unique_lock lock(cacheMutex);
        for (;;) {
            // Writes made away from a frame loop (tools, workers) are handed
            // over by the timeout; a failing disk is retried only on a new write.
            const bool handed = wake.wait_for(lock, std::chrono::milliseconds(50), [&] {
                return stopWriter || !batches.empty();
            });
            if (!handed && !frameDriven.load() && !writeFailing.load()) TakeBatch();
            if (batches.empty()) {
                if (stopWriter) return;
                continue;
            }
            Batch b = std::move(batches.front());
            batches.pop_front();
            writing = true;
            lock.unlock();
            bool ok;
            {
                std::lock_guard write(writeMutex);
                ok = Commit(b.rows, b.wipe);
            }
            lock.lock();
            writing = false;
            if (!ok) {
                // Keys changed again meanwhile are already dirty; the rest return.
                dirty.merge(b.keys);
                pendingWipe = pendingWipe || b.wipe;
            }
            doneSeq = std::max(doneSeq, b.seq);
            durable.notify_all();
        }
    }

    // Under cacheMutex: a changed key waits for the writer; any write also
    // nudges a retry of what failed before.
    void Changed(std::string_view key, bool changed) {
        if (!attached) return;
        if (changed && !dirty.contains(key)) dirty.emplace(key);
        if (changed || !dirty.empty() || pendingWipe) changeSeq.fetch_add(1);
    }

    // Hands everything changed so far to the writer and waits for its commit.
    bool Flush() {
        std::unique_lock lock(cacheMutex);
        if (!writer.joinable()) return dirty.empty() && !pendingWipe;
        TakeBatch();
        wake.notify_one();
        const std::uint64_t target = batches.empty() ? doneSeq : batches.back().seq;
        durable.wait(lock, [&] { return doneSeq >= target; });
        return dirty.empty() && !pendingWipe && batches.empty();
    }

    void Hand() {
        if (handedSeq.load(std::memory_order_relaxed) == changeSeq.load(std::memory_order_relaxed)) return;
        std::lock_guard lock(cacheMutex);
        TakeBatch();
        wake.notify_one();
    }

    std::size_t UnsavedCount() {
        std::lock_guard lock(cacheMutex);
        std::size_t n = dirty.size() + (pendingWipe ? 1 : 0);
        for (const Batch& b : batches) n += b.keys.size() + (b.wipe ? 1 : 0);
        return n;
    }

    void StartWriter() {
        std::lock_guard lock(cacheMutex);
        stopWriter = false;
        writer = std::thread([this] { WriterLoop(); });
    }

    // Under lifeMutex: the last commit, then the writer stops and the file detaches.
    void Close() {
        Flush();
        std::thread finished;
        {
            std::lock_guard lock(cacheMutex);
            stopWriter = true;
            wake.notify_one();
            finished.swap(writer);
        }
        if (finished.joinable()) finished.join();
        std::lock_guard write(writeMutex);
        std::lock_guard lock(cacheMutex);
        std::size_t lost = dirty.size() + (pendingWipe ? 1 : 0);
        for (const Batch& b : batches) lost += b.keys.size() + (b.wipe ? 1 : 0);
        batches.clear();
        if (db && lost > 0)
            Log::Error("PlayerPrefs: " + std::to_string(lost) + " preferences could not be saved to " + Describe(path));
        Detach();
        cache.clear();
        attached = false;
        path.clear();
        dirty.clear();
        pendingWipe = false;
        writeFailing = false;
        stopWriter = false;
    }
};

// Never destroyed: other static destructors and worker threads may still call
// in at exit, and every write is already on disk by then.
Store& S() {
    static Store* store = new Store;
    return *store;
}

}  // namespace

namespace {

// The cached value of the key if it holds a T; the caller holds cacheMutex.
template <typename T>
const T* Cached(const Cache& cache, std::string_view key) {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
}

// Stores value as a T; false when the key already held that same value.
template <typename T, typename V>
bool Put(Cache& cache, std::string_view key, const V& value) {
    auto it = cache.find(key);
    if (it == cache.end()) {
        cache.emplace(std::string(key), T(value));
        return true;
    }
    const auto* old = std::get_if<T>(&it->second);
    if (old && *old == value) return false;
    it->second = T(value);
    return true;
}

}  // namespace

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    s.WarnIfMemoryOnly();
    const auto* v = Cached<std::int32_t>(s.cache, key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    s.WarnIfMemoryOnly();
    const auto* v = Cached<std::string>(s.cache, key);
    return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    s.WarnIfMemoryOnly();
    return s.cache.find(key) != s.cache.end();
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    s.WarnIfMemoryOnly();
    s.Changed(key, Put<std::int32_t>(s.cache, key, value));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    s.WarnIfMemoryOnly();
    s.Changed(key, Put<std::string>(s.cache, key, value));
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    s.WarnIfMemoryOnly();
    auto it = s.cache.find(key);
    const bool changed = it != s.cache.end();
    if (changed) s.cache.erase(it);
    s.Changed(key, changed);
}

void PlayerPrefs::DeleteAll() {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    s.WarnIfMemoryOnly();
    s.cache.clear();
    s.dirty.clear();
    if (!s.attached) return;
    s.pendingWipe = true;
    s.changeSeq.fetch_add(1);
}

void PlayerPrefs::Commit() { S().Hand(); }

void PlayerPrefs::SetFrameDriven(bool driven) { S().frameDriven.store(driven); }

bool PlayerPrefs::Flush() { return S().Flush(); }

bool PlayerPrefs::Settled() {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    return s.batches.empty() && !s.writing;
}

std::vector<std::string> PlayerPrefs::Keys() {
    Store& s = S();
    std::vector<std::string> keys;
    {
        std::lock_guard lock(s.cacheMutex);
        s.WarnIfMemoryOnly();
        keys.reserve(s.cache.size());
        for (const auto& entry : s.cache) keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool PlayerPrefs::Open(const std::filesystem::path& file) {
    Store& s = S();
    std::lock_guard life(s.lifeMutex);
    s.Close();
    std::lock_guard write(s.writeMutex);
    s.memoryWarned = false;

    OpenResult r = TryOpen(file);
    if (r.status == OpenStatus::Corrupt) {
        std::string error;
        if (auto aside = StoreFile::SetAside(file, error)) {
            Log::Error("PlayerPrefs: store " + Describe(file) + " is damaged (" + r.reason + "); moved it to " +
                       Describe(*aside) + " and started a fresh store");
            StoreHealth::ReportReplaced(file);
            r = TryOpen(file);
        } else {
            r.status = OpenStatus::Unavailable;
            r.reason += "; it is damaged and could not be moved aside: " + error;
        }
    }

    const bool ok = r.status == OpenStatus::Ok;
    if (!ok) {
        StoreHealth::ReportUnsaved(file);
        Log::Error("PlayerPrefs: store " + Describe(file) + " cannot be used (" + r.reason + ")" +
                   "; preferences are kept in memory only and will not be saved");
    }
    s.db = r.db;
    if (s.db) {
        Stmt upsert(s.db,
                    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        Stmt erase(s.db, "DELETE FROM prefs WHERE key = ?1");
        if (upsert.prepareRc() != SQLITE_OK || erase.prepareRc() != SQLITE_OK) {
            Log::Error("PlayerPrefs: store " + Describe(file) + " cannot be used: " + sqlite3_errmsg(s.db));
            s.Detach();
        } else {
            s.upsert = upsert.release();
            s.erase = erase.release();
        }
    }
    {
        std::lock_guard lock(s.cacheMutex);
        s.cache = std::move(r.cache);
        s.path = file;
        s.attached = true;
    }
    if (s.db) s.StartWriter();
    return s.db != nullptr;
}

void PlayerPrefs::Close() {
    Store& s = S();
    std::lock_guard life(s.lifeMutex);
    s.Close();
}

bool PlayerPrefs::IsOpen() {
    Store& s = S();
    std::lock_guard write(s.writeMutex);
    return s.db != nullptr;
}

std::filesystem::path PlayerPrefs::StorePath() {
    Store& s = S();
    std::lock_guard lock(s.cacheMutex);
    return s.path;
}

std::size_t PlayerPrefs::UnsavedCount() { return S().UnsavedCount(); }

}  // namespace engine
