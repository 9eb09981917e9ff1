#include "engine/core/Assets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/FileBytes.h"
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

bool Assets::ReadFile(const std::filesystem::path& file, std::string& out) { return FileBytes::Read(file, out); }

std::vector<std::filesystem::path> Assets::SearchOrder(const std::filesystem::path& override,
                                                       const std::filesystem::path& executableDir,
                                                       const std::string& folderName) {
    if (!override.empty()) return {override};
    return {executableDir / "assets", (executableDir / ".." / "share" / folderName).lexically_normal()};
}

std::filesystem::path Assets::Locate(const std::vector<std::filesystem::path>& order, std::string_view marker) {
    for (const auto& dir : order) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / marker, ec)) return dir;
    }
    // None is complete: the one to report is a folder that exists, else the
    // installed place, where a player would look.
    for (const auto& dir : order) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) return dir;
    }
    return order.empty() ? std::filesystem::path() : order.back();
}

std::string Assets::FirstMissing(const std::filesystem::path& root, const std::vector<std::string>& required) {
    for (const std::string& rel : required) {
        // Read a byte: a file that exists but cannot be opened or read is as good as missing.
        const int fd = ::open((root / rel).c_str(), O_RDONLY | O_CLOEXEC);
        char byte = 0;
        const bool readable = fd >= 0 && ::read(fd, &byte, 1) == 1;
        if (fd >= 0) ::close(fd);
        if (!readable) return rel;
    }
    return {};
}

}  // namespace engine
