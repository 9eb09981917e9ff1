#include "engine/core/DataDirMigration.h"

#include <system_error>

#include "engine/core/DataDir.h"
#include "engine/core/DataDirLock.h"

namespace engine {
namespace fs = std::filesystem;

DataDirMigration::Result DataDirMigration::Run(const fs::path& base, const fs::path& legacy, const fs::path& target) {
    Result r;
    r.use = target;
    if (base.empty() || legacy.empty()) return r;
    const fs::path from = base / legacy;
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return r;
    if (fs::exists(target, ec) && !(fs::is_directory(target, ec) && fs::is_empty(target, ec))) {
        r.outcome = Outcome::KeptBoth;
        r.message = "An older data folder " + from.string() + " is still there; the game uses " + target.string() +
                    " and leaves the older one as it is";
        return r;
    }
    std::string error;
    {
        // A copy of an earlier version still running there keeps its folder.
        DataDirLock lock;
        if (lock.Acquire(from, "lucha-link.lock", error)) {
            if (Move(from, target, error)) {
                r.outcome = Outcome::Moved;
                r.message = "Moved the data folder " + from.string() + " to " + target.string();
            }
        }
    }
    if (r.outcome != Outcome::Moved) {
        r.outcome = Outcome::Failed;
        r.use = from;
        r.message = "Could not move the data folder " + from.string() + " to " + target.string() + " (" + error +
                    "); using " + from.string() + " as before";
        return r;
    }
    RemoveEmptyAncestors(base, legacy);
    return r;
}

bool DataDirMigration::Move(const fs::path& from, const fs::path& to, std::string& error) {
    if (!DataDir::MakePrivateFolders(to.parent_path(), error)) return false;
    std::error_code ec;
    fs::remove(to, ec);  // an empty folder only: the check above saw nothing in it
    fs::rename(from, to, ec);
    if (ec == std::errc::cross_device_link) {
        // Another file system: copy beside the target, then put it in place in
        // one rename, so a cut-short copy is never taken for the data folder.
        const fs::path staging = to.string() + ".moving";
        fs::remove_all(staging, ec);
        fs::copy(from, staging, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (!ec) fs::rename(staging, to, ec);
        if (ec) {
            error = ec.message();
            std::error_code ignored;
            fs::remove_all(staging, ignored);
            return false;
        }
        fs::remove_all(from, ec);  // the copy is complete; a leftover old folder is harmless
        ec.clear();
    }
    if (ec) {
        error = ec.message();
        return false;
    }
    fs::permissions(to, fs::perms::owner_all, fs::perm_options::replace, ec);
    return true;
}

void DataDirMigration::RemoveEmptyAncestors(const fs::path& base, const fs::path& legacy) {
    fs::path rel = legacy.parent_path();
    while (!rel.empty()) {
        std::error_code ec;
        const fs::path dir = base / rel;
        if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec) || !fs::remove(dir, ec)) return;
        rel = rel.parent_path();
    }
}

}  // namespace engine
