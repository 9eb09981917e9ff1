#pragma once
#include <cstdint>
#include <string_view>

namespace Zanel::Enums {

// Stored as its integer under "LogInType".
enum class eLogInType : std::int32_t { None = 0, Underage = 1, Anonymous = 2, Facebook = 3, Apple = 4, MAX = 5 };

enum class eInfoState : std::int32_t { None = 0, AskAge = 1, AskLocation = 2, AskName = 3, Sync = 4, MAX = 5 };

std::string_view ToString(eLogInType type);
std::string_view ToString(eInfoState state);

}  // namespace Zanel::Enums
