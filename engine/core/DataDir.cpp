#include "engine/core/DataDir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/core/AppIdentity.h"

namespace engine {

std::filesystem::path DataDir::Default() {
    const AppIdentity& id = CurrentAppIdentity();
    const std::filesystem::path base = BaseFolder("XDG_DATA_HOME", ".local/share");
    if (id.folderName.empty() || base.empty()) return std::filesystem::path("data");
    return base / id.folderName;
}

bool DataDir::Prepare(const std::filesystem::path& dir, std::string& error) {
    // Each missing folder is made owner-only as it is made: create_directories
    // would give 0777 less the umask, readable by everyone until tightened.
    std::filesystem::path made;
    std::error_code ec;
    for (const auto& part : dir) {
        made /= part;
        if (std::filesystem::is_directory(made, ec)) continue;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create data folder " + dir.string() + ": " + std::generic_category().message(errno);
            return false;
        }
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "data folder " + dir.string() + " is not a folder";
        return false;
    }
    return true;
}

std::filesystem::path DataDir::BaseFolder(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && *v && std::filesystem::path(v).is_absolute()) return v;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::filesystem::path(home) / fallback;
}

std::filesystem::path DataDir::ConfigFile() {
    const std::filesystem::path base = BaseFolder("XDG_CONFIG_HOME", ".config");
    const std::string& name = CurrentAppIdentity().folderName;
    if (base.empty() || name.empty()) return {};
    return base / name / "config.json";
}

std::filesystem::path DataDir::StateDir() {
    const std::filesystem::path base = BaseFolder("XDG_STATE_HOME", ".local/state");
    const std::string& name = CurrentAppIdentity().folderName;
    if (base.empty() || name.empty()) return {};
    return base / name;
}

bool DataDir::MakePrivateFolders(const std::filesystem::path& dir, std::string& error) {
    std::filesystem::path at;
    for (const auto& part : dir.lexically_normal()) {
        at /= part;
        if (part.empty() || part == "/" || part == "." || part == "..") continue;
        if (::mkdir(at.c_str(), 0700) == 0) continue;
        const int err = errno;
        std::error_code ec;
        if (err == EEXIST && std::filesystem::is_directory(at, ec)) continue;
        error = "cannot create the folder " + at.string() + ": " +
                (err == EEXIST ? std::string("a file of that name is in the way") : std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace engine
