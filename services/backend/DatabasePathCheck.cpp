#include "services/backend/DatabasePathCheck.h"

#include "engine/core/Log.h"
#include "services/backend/DatabaseKey.h"
#include "services/backend/JsonTree.h"

namespace services::backend {

std::string PrintablePath(std::string_view path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path.substr(0, 120)) {
        if (c < 0x20 || c > 0x7E) {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (path.size() > 120) out += "...";
    return out;
}

bool CheckDatabasePath(const std::string& path, std::string_view operation, const std::string& url) {
    if (IsValidDatabasePath(path)) return true;
    engine::Log::Error("Database " + std::string(operation) + " refused: invalid key in path \"" + PrintablePath(path) +
                       "\" (" + url + ")");
    return false;
}

bool CheckDatabaseUpdate(const std::string& path, const nlohmann::json& children, const std::string& url) {
    if (!CheckDatabasePath(path, "update", url)) return false;
    if (!children.is_object()) {
        engine::Log::Error("Database update refused: the children are not an object (" + url + ")");
        return false;
    }
    for (const auto& [key, value] : children.items()) {
        (void)value;
        if (!CheckDatabasePath(JsonTree::Join(path, key), "update", url)) return false;
    }
    return true;
}

}  // namespace services::backend
