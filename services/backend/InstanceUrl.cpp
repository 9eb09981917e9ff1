#include "services/backend/InstanceUrl.h"

#include <algorithm>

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
    // Never the query: a misplaced "?auth=..." would put a token in the log.
    engine::Log::Error("Database instance URL refused (" + why + "): " + u.substr(0, std::min<std::size_t>(u.find('?'), 200)));
    return {};
}

}  // namespace services::backend
