#include "services/backend/DatabaseKey.h"

namespace services::backend {

bool IsValidDatabaseKey(std::string_view key) {
    if (key.empty() || key.size() > 768) return false;
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7F) return false;
        switch (c) {
            case '.': case '$': case '#': case '[': case ']': case '/': return false;
            default: break;
        }
    }
    return true;
}

bool IsValidDatabasePath(std::string_view path) {
    if (path.empty()) return true;
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (!IsValidDatabaseKey(path.substr(start, end - start))) return false;
        if (++depth >= 32) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace services::backend
