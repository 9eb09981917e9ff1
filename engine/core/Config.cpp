#include "engine/core/Config.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    nlohmann::json root = nlohmann::json::object();
};

State& S() {
    static State s;
    return s;
}

const nlohmann::json* Find(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* node = &root;
    while (!path.empty()) {
        size_t dot = path.find('.');
        std::string part(path.substr(0, dot));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return node;
}

// "line L, column C" of a byte offset (1-based, as editors count).
std::string PlaceOf(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

const char* FromEnvironment(std::string_view path) {
    const std::string name = Config::EnvironmentName(path);
    if (name.empty()) return nullptr;
    const char* v = std::getenv(name.c_str());
    return (v && *v) ? v : nullptr;
}

}  // namespace

void Config::Set(nlohmann::json root) {
    std::lock_guard lock(S().mutex);
    S().root = root.is_object() ? std::move(root) : nlohmann::json::object();
}

nlohmann::json Config::Load(const std::filesystem::path& file, bool mustExist) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (mustExist) Log::Error("Config file " + file.string() + " not found; using the defaults");
        return nlohmann::json::object();
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        Log::Error("Config file " + file.string() + " cannot be read; using the defaults");
        return nlohmann::json::object();
    }
    try {
        nlohmann::json config = nlohmann::json::parse(text);
        if (config.is_object()) return config;
        Log::Error("Config file " + file.string() + " holds a JSON " + config.type_name() +
                   ", not an object; using the defaults");
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's byte is one past the character it stopped at.
        Log::Error("Config file " + file.string() + " is not valid JSON at " +
                   PlaceOf(text, e.byte > 0 ? e.byte - 1 : 0) + "; using the defaults");
    }
    return nlohmann::json::object();
}

const nlohmann::json& Config::Root() { return S().root; }

std::string Config::EnvironmentName(std::string_view path) {
    const std::string& prefix = CurrentAppIdentity().environmentPrefix;
    if (prefix.empty()) return {};
    std::string name = prefix;
    for (char c : path) name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string Config::StringIn(const nlohmann::json& root, std::string_view path, std::string_view defaultValue) {
    if (const char* env = FromEnvironment(path)) return env;
    const nlohmann::json* v = Find(root, path);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

bool Config::BoolIn(const nlohmann::json& root, std::string_view path, bool defaultValue) {
    if (const char* env = FromEnvironment(path)) {
        std::string_view s(env);
        return s == "1" || s == "true" || s == "yes";
    }
    const nlohmann::json* v = Find(root, path);
    return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

double Config::NumberIn(const nlohmann::json& root, std::string_view path, double defaultValue) {
    if (const char* env = FromEnvironment(path)) {
        char* end = nullptr;
        double d = std::strtod(env, &end);
        if (end && *end == '\0') return d;
    }
    const nlohmann::json* v = Find(root, path);
    return v && v->is_number() ? v->get<double>() : defaultValue;
}

std::string Config::GetString(std::string_view path, std::string_view defaultValue) {
    std::lock_guard lock(S().mutex);
    return StringIn(S().root, path, defaultValue);
}

bool Config::GetBool(std::string_view path, bool defaultValue) {
    std::lock_guard lock(S().mutex);
    return BoolIn(S().root, path, defaultValue);
}

double Config::GetNumber(std::string_view path, double defaultValue) {
    std::lock_guard lock(S().mutex);
    return NumberIn(S().root, path, defaultValue);
}

}  // namespace engine
