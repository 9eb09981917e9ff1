#include "engine/core/DataDir.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "engine/core/AppIdentity.h"

namespace engine {

std::filesystem::path DataDir::Default() {
    const AppIdentity& id = CurrentAppIdentity();
    if (id.dataApplication.empty()) return std::filesystem::path("data");
    char* path = SDL_GetPrefPath(id.dataOrganisation.c_str(), id.dataApplication.c_str());
    if (!path) return std::filesystem::path("data");
    std::filesystem::path p(path);
    SDL_free(path);
    return p;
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

}  // namespace engine
