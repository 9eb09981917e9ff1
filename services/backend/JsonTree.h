#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace services::backend {

// The realtime database's data model on a plain JSON value: a tree of
// objects whose leaves are scalars. Null and empty objects are "nothing":
// writing them removes the node, and a parent left empty disappears too.
// Arrays are kept as given (the hosted service stores them as objects with
// index keys and answers them as arrays again); an array's element is
// addressed by its index. Paths are '/'-separated keys, "" is the root.
class JsonTree {
public:
    static std::vector<std::string> Split(std::string_view path);
    static std::string Join(std::string_view parent, std::string_view child);

    // The value at the path, null when there is none.
    static nlohmann::json Get(const nlohmann::json& root, std::string_view path);
    static void Set(nlohmann::json& root, std::string_view path, nlohmann::json value);
    // Each child key may itself be a relative path (a multi-path update).
    static void Update(nlohmann::json& root, std::string_view path, const nlohmann::json& children);
    static void Remove(nlohmann::json& root, std::string_view path) { Set(root, path, nullptr); }

    // Drops nulls and empty objects, as the service does on a write.
    static nlohmann::json Normalized(nlohmann::json value);
};

}  // namespace services::backend
