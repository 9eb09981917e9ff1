#pragma once
#include <string>
#include <string_view>

namespace foundation {

namespace detail {
// The type's name as the compiler spells it in this function's signature
// ("... [with T = ns::AudioManager; ...]" or "... [T = ns::AudioManager]"),
// without namespaces: known when compiling, so nothing demangles at run time.
template <class T>
constexpr std::string_view ShortTypeName() {
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "T = ";
    constexpr size_t start = f.find(key) + key.size();
    constexpr std::string_view full = f.substr(start, f.find_first_of(";]", start) - start);
    constexpr size_t colon = full.rfind("::");
    return colon == std::string_view::npos ? full : full.substr(colon + 2);
}
}  // namespace detail

// The readable name of a type, without namespaces ("AudioManager").
template <class T>
const std::string& TypeNameOf() {
    static const std::string name(detail::ShortTypeName<T>());
    return name;
}

}  // namespace foundation
