#pragma once
#include <string>
#include <typeinfo>

namespace foundation {
// The readable name of a type, without namespaces ("AudioManager").
std::string ReadableTypeName(const std::type_info& type);

template <class T>
const std::string& TypeNameOf() {
    static const std::string name = ReadableTypeName(typeid(T));
    return name;
}
}  // namespace foundation
