#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// One SQLite file for the services' own stores. Statements take their values
// only through '?' parameters, so no outside text ever becomes SQL. Every
// statement outside an explicit transaction is durable when it returns
// (synchronous=FULL). Not locked: the owner serialises its calls.
//
// The file is the owner's alone (0600 from its creation, its folder 0700). A
// file that is not a sound database (random bytes, cut short, empty, a folder
// in its place) is moved aside with its bytes intact (StoreFile::SetAside),
// one error line says so, StoreHealth hears of it, and a fresh store starts.
// A store that cannot be opened for durable writing at all, or whose writes
// fail for want of space or rights, is reported to StoreHealth so the player
// is told that progress is not being saved.
class SqlDatabase {
public:
    using Value = std::variant<std::monostate, std::int64_t, std::string>;
    using Row = std::vector<Value>;

    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Creates the file (and its folder) if missing; false with `error` when
    // no durable store could be opened there.
    bool Open(const std::filesystem::path& file, std::string& error);
    void Close();
    bool IsOpen() const { return m_Db != nullptr; }
    // How long a statement waits for another connection's lock (5 s from Open).
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    // Runs one statement; result rows are appended to `rows` when given.
    bool Execute(std::string_view sql, const std::vector<Value>& params = {}, std::vector<Row>* rows = nullptr,
                 std::string* error = nullptr);
    // Runs the statements that make the store's tables (they take no values)
    // in one transaction, all or none. On a store with no tables yet the
    // commit is not synced: an empty store holds nothing a crash could lose,
    // its tables are made again at the next open, and the first write's sync
    // carries them. A first start so pays no sync before it draws.
    bool CreateSchema(std::initializer_list<std::string_view> statements, std::string* error = nullptr);
    std::int64_t LastInsertId() const;

    static std::string Text(const Value& v);
    static std::int64_t Int(const Value& v);

private:
    enum class Outcome { Ok, Damaged, Unavailable };
    Outcome TryOpen(const std::filesystem::path& file, std::string& why);
    bool SetWriteAheadLog(std::string& why);
    void NoteFailure(int rc);

    sqlite3* m_Db = nullptr;
    std::filesystem::path m_Path;
    bool m_Opening = false;
};

}  // namespace engine
