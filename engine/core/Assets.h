#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the generated runtime assets live: set by the app (from its options,
// its environment or the search below); "assets" until then.
class Assets {
public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    // A path under the root; the relative path is checked to stay inside it.
    static std::filesystem::path Path(std::string_view relative);
    static bool Exists(std::string_view relative);
    // A whole file into `out` in one read; false when it cannot be read.
    // Parsers given the text run several times faster than on a stream
    // they pull one character at a time from.
    static bool ReadFile(const std::filesystem::path& file, std::string& out);

    // The folders searched, in order: `override` alone when given (an option
    // or the environment); otherwise "assets" beside the executable (a build
    // tree), then ../share/<folderName> from it (an installed game).
    static std::vector<std::filesystem::path> SearchOrder(const std::filesystem::path& override,
                                                          const std::filesystem::path& executableDir,
                                                          const std::string& folderName);
    // The first folder of `order` that holds `marker`; when none does, the
    // first that exists, else the last.
    static std::filesystem::path Locate(const std::vector<std::filesystem::path>& order, std::string_view marker);
    // The first of `required` that `root` lacks or that cannot be read; empty when all are there.
    static std::string FirstMissing(const std::filesystem::path& root, const std::vector<std::string>& required);
};

}  // namespace engine
