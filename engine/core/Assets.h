#pragma once
#include <filesystem>
#include <string_view>

namespace engine {

// Where the generated runtime assets live: set by the app (from its options,
// its environment or the folder beside the executable); "assets" until then.
class Assets {
public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    // A path under the root; the relative path is checked to stay inside it.
    static std::filesystem::path Path(std::string_view relative);
    static bool Exists(std::string_view relative);
};

}  // namespace engine
