#include "services/backend/InstanceUrl.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "services/backend/DatabaseKey.h"

namespace services::backend {

std::string CanonicalInstanceUrl(const std::string& url) {
    std::string u = url;
    while (!u.empty() && u.back() == '/') u.pop_back();
    engine::UrlParts parts;
    std::string why;
    if (!engine::HttpClient::ParseUrl(u, parts) || !parts.query.empty()) {
        why = "not an http(s) URL without a query";
    } else if (!engine::HttpClient::IsAllowedUrl(u, &why)) {
    } else if (!parts.path.empty() && !IsValidDatabasePath(std::string_view(parts.path).substr(1))) {
        why = "its path prefix is not made of valid database keys";
    } else {
        return u;
    }
    // The URL itself is not secret, but keep log lines short and plain.
    engine::Log::Error("Database instance URL refused (" + why + "): " + u.substr(0, 200));
    return {};
}

}  // namespace services::backend
