#include "engine/storage/SqlDatabase.h"

#include <system_error>
#include <thread>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/storage/StoreFile.h"
#include "engine/storage/StoreHealth.h"

namespace engine {

SqlDatabase::~SqlDatabase() { Close(); }

namespace {

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Failures that mean written data is not kept, as opposed to a lock held for
// a while by another connection.
bool LosesWrites(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return true;
        default: return false;
    }
}

}  // namespace

bool SqlDatabase::Open(const std::filesystem::path& file, std::string& error) {
    Close();
    m_Path = file;
    std::string why = StoreFile::Damage(file);
    Outcome outcome = why.empty() ? TryOpen(file, why) : Outcome::Damaged;
    if (outcome == Outcome::Damaged) {
        std::string moveError;
        if (auto aside = StoreFile::SetAside(file, moveError)) {
            Log::Error("Store '" + file.string() + "' is damaged (" + why + "); moved it to '" + aside->string() +
                       "' and started a fresh store");
            StoreHealth::ReportReplaced(file);
            outcome = TryOpen(file, why);
        } else if (std::error_code ec; !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
            outcome = TryOpen(file, why);  // another process sharing the folder set it aside first
        } else {
            why += "; it could not be moved aside: " + moveError;
            outcome = Outcome::Unavailable;
        }
    }
    if (outcome == Outcome::Ok) return true;
    error = file.string() + ": " + why;
    StoreHealth::ReportUnsaved(file);
    return false;
}

SqlDatabase::Outcome SqlDatabase::TryOpen(const std::filesystem::path& file, std::string& why) {
    if (!StoreFile::CreatePrivate(file, why)) return Outcome::Unavailable;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    m_Db = db;
    m_Opening = true;
    const auto fail = [&](Outcome outcome, std::string reason) {
        why = std::move(reason);
        Close();
        m_Opening = false;
        return outcome;
    };
    std::vector<Row> rows;
    if (!Execute("PRAGMA quick_check", {}, &rows, &why)) {
        const int code = sqlite3_extended_errcode(m_Db);
        return fail(IsDamage(code) ? Outcome::Damaged : Outcome::Unavailable, "cannot read: " + why);
    }
    if (rows.empty() || Text(rows[0][0]) != "ok")
        return fail(Outcome::Damaged, "integrity check: " + (rows.empty() ? std::string("no answer") : Text(rows[0][0])));
    if (sqlite3_db_readonly(m_Db, "main") != 0) return fail(Outcome::Unavailable, "the file is read-only");
    if (!Execute("PRAGMA synchronous = FULL", {}, nullptr, &why) || !SetWriteAheadLog(why)) {
        const int code = sqlite3_extended_errcode(m_Db);
        return fail(IsDamage(code) ? Outcome::Damaged : Outcome::Unavailable, why);
    }
    m_Opening = false;
    return Outcome::Ok;
}

void SqlDatabase::NoteFailure(int rc) {
    // While opening, Open itself decides what a failure means.
    if (!m_Opening && LosesWrites(rc)) StoreHealth::ReportUnsaved(m_Path);
}

bool SqlDatabase::SetWriteAheadLog(std::string& why) {
    // Switching a new file to WAL needs it alone for a moment, and SQLite
    // answers "locked" at once instead of waiting when another process is
    // opening it too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Execute("PRAGMA journal_mode = WAL", {}, nullptr, &why)) {
        if ((sqlite3_errcode(m_Db) & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SqlDatabase::Close() {
    if (m_Db) sqlite3_close(m_Db);
    m_Db = nullptr;
}

bool SqlDatabase::CreateSchema(std::initializer_list<std::string_view> statements, std::string* error) {
    std::vector<Row> tables;
    if (!Execute("SELECT 1 FROM sqlite_master LIMIT 1", {}, &tables, error)) return false;
    const bool empty = tables.empty();
    if (empty && !Execute("PRAGMA synchronous = OFF", {}, nullptr, error)) return false;
    bool ok = Execute("BEGIN", {}, nullptr, error);
    for (auto sql = statements.begin(); ok && sql != statements.end(); ++sql) ok = Execute(*sql, {}, nullptr, error);
    ok = ok && Execute("COMMIT", {}, nullptr, error);
    if (!ok) Execute("ROLLBACK");
    // Every later statement is durable again whatever became of this one.
    if (empty && !Execute("PRAGMA synchronous = FULL", {}, nullptr, ok ? error : nullptr)) return false;
    return ok;
}

bool SqlDatabase::Execute(std::string_view sql, const std::vector<Value>& params, std::vector<Row>* rows, std::string* error) {
    if (!m_Db) {
        if (error) *error = "store not open";
        return false;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_Db, sql.data(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(m_Db);
        sqlite3_finalize(st);
        NoteFailure(rc);
        return false;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const Value& v = params[i];
        if (std::holds_alternative<std::int64_t>(v)) {
            rc = sqlite3_bind_int64(st, index, std::get<std::int64_t>(v));
        } else if (std::holds_alternative<std::string>(v)) {
            const std::string& s = std::get<std::string>(v);
            rc = sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(st, index);
        }
        if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!rows) continue;
            Row row;
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, c))); break;
                    case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                    default: {
                        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                        row.emplace_back(std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
                    }
                }
            }
            rows->push_back(std::move(row));
        }
    }
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_OK;
    if (!ok) {
        if (error) *error = sqlite3_errmsg(m_Db);
        NoteFailure(rc);
    }
    sqlite3_finalize(st);
    return ok;
}

void SqlDatabase::SetBusyTimeout(std::chrono::milliseconds timeout) {
    if (m_Db) sqlite3_busy_timeout(m_Db, static_cast<int>(timeout.count()));
}

std::int64_t SqlDatabase::LastInsertId() const { return m_Db ? sqlite3_last_insert_rowid(m_Db) : 0; }

std::string SqlDatabase::Text(const Value& v) {
    if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
    return {};
}

std::int64_t SqlDatabase::Int(const Value& v) {
    if (std::holds_alternative<std::int64_t>(v)) return std::get<std::int64_t>(v);
    return 0;
}

}  // namespace engine
