#include "engine/core/FileBytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace engine {

bool FileBytes::Read(const std::filesystem::path& file, std::string& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    struct stat st{};
    if (::fstat(::fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.resize(static_cast<size_t>(st.st_size));
    std::setvbuf(f.get(), nullptr, _IONBF, 0);
    if (std::fread(out.data(), 1, out.size(), f.get()) != out.size()) return false;
    // Grown since it was measured: the rest too.
    for (char more[4096]; const size_t n = std::fread(more, 1, sizeof more, f.get());) out.append(more, n);
    return !std::ferror(f.get());
}

}  // namespace engine
