#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace services::backend {

// IsValidDatabasePath, with an error logged for a refused path: which
// operation, on which instance, and the path with unprintable bytes escaped.
bool CheckDatabasePath(const std::string& path, std::string_view operation, const std::string& url);

// An update's path and each child's path under it checked as above, and the
// children required to be an object; a refusal is logged.
bool CheckDatabaseUpdate(const std::string& path, const nlohmann::json& children, const std::string& url);

// The text shown for a path in a log line: at most 120 bytes, control
// characters and bytes above 0x7E written as \xNN.
std::string PrintablePath(std::string_view path);

}  // namespace services::backend
