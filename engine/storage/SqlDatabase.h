#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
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
class SqlDatabase {
public:
    using Value = std::variant<std::monostate, std::int64_t, std::string>;
    using Row = std::vector<Value>;

    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Creates the file (and its folder) if missing. `ownerOnly` restricts the
    // file to its owner (stores that hold secrets).
    bool Open(const std::filesystem::path& file, std::string& error, bool ownerOnly = false);
    void Close();
    bool IsOpen() const { return m_Db != nullptr; }
    // How long a statement waits for another connection's lock (5 s from Open).
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    // Runs one statement; result rows are appended to `rows` when given.
    bool Execute(std::string_view sql, const std::vector<Value>& params = {}, std::vector<Row>* rows = nullptr,
                 std::string* error = nullptr);
    std::int64_t LastInsertId() const;

    static std::string Text(const Value& v);
    static std::int64_t Int(const Value& v);

private:
    bool SetWriteAheadLog(std::string& why);

    sqlite3* m_Db = nullptr;
};

}  // namespace engine
