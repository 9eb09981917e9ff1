#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Zanel::Auth {

// Text from the cloud or the player, made safe to keep, show and send: invalid
// UTF-8 becomes U+FFFD and the text is cut (at a character boundary) to
// `maxBytes`. `changed` tells whether anything was altered.
std::string SafeText(std::string_view text, std::size_t maxBytes, bool* changed = nullptr);

// Compact JSON that never throws on bad UTF-8 inside strings.
std::string DumpJson(const nlohmann::json& value);

}  // namespace Zanel::Auth
