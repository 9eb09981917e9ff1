#include "engine/core/Assets.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::filesystem::path& RootRef() {
    static std::filesystem::path root("assets");
    return root;
}
}  // namespace

void Assets::SetRoot(const std::filesystem::path& root) { RootRef() = root; }

const std::filesystem::path& Assets::Root() { return RootRef(); }

std::filesystem::path Assets::Path(std::string_view relative) {
    std::filesystem::path rel = std::filesystem::path(relative).lexically_normal();
    // Resource names come from data files; none may climb out of the asset folder.
    if (rel.is_absolute() || (!rel.empty() && *rel.begin() == "..")) {
        Log::Error("Asset path outside the asset folder refused: " + std::string(relative));
        return {};
    }
    return RootRef() / rel;
}

bool Assets::Exists(std::string_view relative) {
    std::filesystem::path p = Path(relative);
    std::error_code ec;
    return !p.empty() && std::filesystem::exists(p, ec);
}

}  // namespace engine
