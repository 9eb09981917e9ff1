#include "engine/core/DataDir.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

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
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create data folder " + dir.string() + ": " + ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "data folder " + dir.string() + " is not a folder";
        return false;
    }
    return true;
}

}  // namespace engine
