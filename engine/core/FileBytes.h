#pragma once
#include <filesystem>
#include <string>

namespace engine {

// A whole file's bytes in one read. A stream reads through its own buffer,
// one call to the file system per few kilobytes; in a browser each such call
// leaves the program, and a page's file cost hundreds of them.
class FileBytes {
public:
    // False when the file cannot be opened or read (or is not a regular file).
    static bool Read(const std::filesystem::path& file, std::string& out);
};

}  // namespace engine
