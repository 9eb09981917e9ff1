#include "engine/storage/StoreFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "engine/core/DataDir.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

std::string StoreFile::Damage(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (ec || st.type() == fs::file_type::not_found) return {};
    if (st.type() == fs::file_type::directory) return "a folder is in its place";
    if (st.type() != fs::file_type::regular) return "it is not a regular file";
    // CreatePrivate never leaves an empty file under the store's name.
    if (fs::file_size(file, ec) == 0 && !ec) return "the file is empty";
    return {};
}

bool StoreFile::CreatePrivate(const fs::path& file, std::string& error) {
    if (file.has_parent_path() && !DataDir::Prepare(file.parent_path(), error)) return false;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec))) return true;
    // The store is made whole under a name of its own and then linked into
    // place, so another process opening it meanwhile never finds an empty
    // file (which would look damaged), and a second creator just uses the first's.
    static std::atomic<unsigned> counter{0};
    const fs::path temp = file.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + file.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    ::close(fd);
    // Switching to the write-ahead log writes the database header. Not
    // synced: the file holds nothing yet, and one that lost its header in a
    // crash is found empty or damaged and made again (its opener asks for
    // the log and full syncs of every write itself).
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = "cannot create " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    bool ok = rc == SQLITE_OK;
    if (ok && ::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: a plain rename, unless another creator won.
        const int linkError = errno;
        if (!fs::exists(fs::symlink_status(file, ec))) fs::rename(temp, file, ec);
        ok = fs::exists(fs::symlink_status(file, ec));
        if (!ok) error = "cannot create " + file.string() + ": " + std::generic_category().message(linkError);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(temp.string() + suffix, ec);
    return ok;
}

std::optional<fs::path> StoreFile::SetAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)) || fs::exists(target.string() + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : kCompanions) {
        const fs::path companion = file.string() + suffix;
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, target.string() + suffix, ec);
        if (ec) Log::Warning("Could not move '" + companion.string() + "' aside: " + ec.message());
    }
    return target;
}

}  // namespace engine
