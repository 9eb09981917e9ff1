#include "services/backend/JsonTree.h"

#include <charconv>

namespace services::backend {
namespace {

bool ArrayIndex(const std::string& key, std::size_t& index) {
    if (key.empty() || key.size() > 9) return false;
    const auto* end = key.data() + key.size();
    const auto [p, ec] = std::from_chars(key.data(), end, index);
    return ec == std::errc() && p == end;
}

bool IsNothing(const nlohmann::json& v) { return v.is_null() || (v.is_object() && v.empty()); }

// Writes `value` at keys[at..] under `node`; true when `node` became nothing.
bool SetAt(nlohmann::json& node, const std::vector<std::string>& keys, std::size_t at, nlohmann::json& value) {
    if (at == keys.size()) {
        node = std::move(value);
        return IsNothing(node);
    }
    const std::string& key = keys[at];
    std::size_t index = 0;
    if (node.is_array() && ArrayIndex(key, index)) {
        if (index >= node.size()) {
            if (IsNothing(value)) return node.empty();
            // Growing past the end: the service would keep an object with index keys.
            nlohmann::json obj = nlohmann::json::object();
            for (std::size_t i = 0; i < node.size(); ++i) obj[std::to_string(i)] = std::move(node[i]);
            node = std::move(obj);
        } else {
            nlohmann::json& child = node[index];
            if (SetAt(child, keys, at + 1, value)) child = nullptr;
            bool allNull = true;
            for (const auto& e : node) allNull = allNull && e.is_null();
            return allNull;
        }
    }
    if (!node.is_object()) {
        if (IsNothing(value)) return IsNothing(node);
        node = nlohmann::json::object();
    }
    auto it = node.find(key);
    if (it == node.end()) {
        if (IsNothing(value)) return node.empty();
        it = node.emplace(key, nullptr).first;
    }
    if (SetAt(*it, keys, at + 1, value)) node.erase(it);
    return node.empty();
}

}  // namespace

std::vector<std::string> JsonTree::Split(std::string_view path) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) keys.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return keys;
}

std::string JsonTree::Join(std::string_view parent, std::string_view child) {
    if (parent.empty()) return std::string(child);
    if (child.empty()) return std::string(parent);
    return std::string(parent) + "/" + std::string(child);
}

nlohmann::json JsonTree::Get(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* node = &root;
    for (const std::string& key : Split(path)) {
        std::size_t index = 0;
        if (node->is_object()) {
            const auto it = node->find(key);
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array() && ArrayIndex(key, index) && index < node->size()) {
            node = &(*node)[index];
        } else {
            return nullptr;
        }
    }
    return IsNothing(*node) ? nlohmann::json() : *node;
}

void JsonTree::Set(nlohmann::json& root, std::string_view path, nlohmann::json value) {
    value = Normalized(std::move(value));
    if (SetAt(root, Split(path), 0, value)) root = nullptr;
}

void JsonTree::Update(nlohmann::json& root, std::string_view path, const nlohmann::json& children) {
    if (!children.is_object()) return;
    for (const auto& [key, value] : children.items()) Set(root, Join(path, key), value);
}

nlohmann::json JsonTree::Normalized(nlohmann::json value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            *it = Normalized(std::move(*it));
            if (IsNothing(*it)) it = value.erase(it);
            else ++it;
        }
        if (value.empty()) return nullptr;
    } else if (value.is_array()) {
        bool any = false;
        for (auto& e : value) {
            e = Normalized(std::move(e));
            any = any || !e.is_null();
        }
        if (!any) return nullptr;
    }
    return value;
}

}  // namespace services::backend
