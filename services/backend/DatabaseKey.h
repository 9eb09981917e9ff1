#pragma once
#include <string_view>

namespace services::backend {

// A key of the hosted database: not empty, at most 768 bytes, none of
// ". $ # [ ] /", no ASCII control character (0x00-0x1F, 0x7F).
bool IsValidDatabaseKey(std::string_view key);

// Every '/'-separated key of the path is valid (an empty path is the root),
// and the path is less than 32 keys deep.
bool IsValidDatabasePath(std::string_view path);

}  // namespace services::backend
