#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The run's configuration (config.json in the data folder, or --config FILE):
// which implementation each service uses, their addresses and keys. Keys may
// be overridden from the environment: "ads.appKey" reads PREFIX_ADS_APPKEY
// first (the prefix from the application). Values are never logged.
class Config {
public:
    static void Set(nlohmann::json root);
    // Reads a configuration file: an empty object when it is missing (an
    // error line when `mustExist`) or is not a JSON object (one error line
    // naming the file and the line and column of the fault).
    static nlohmann::json Load(const std::filesystem::path& file, bool mustExist);
    static const nlohmann::json& Root();
    // A dotted path ("backend.database.url"); the default when missing or not a string.
    static std::string GetString(std::string_view path, std::string_view defaultValue = "");
    static bool GetBool(std::string_view path, bool defaultValue = false);
    static double GetNumber(std::string_view path, double defaultValue = 0);
    // The same rules on a configuration that is not (yet) the run's.
    static std::string StringIn(const nlohmann::json& root, std::string_view path, std::string_view defaultValue);
    static bool BoolIn(const nlohmann::json& root, std::string_view path, bool defaultValue);
    static double NumberIn(const nlohmann::json& root, std::string_view path, double defaultValue);
    // The environment variable that overrides a path: the application's
    // prefix, then the path upper-cased with dots as underscores; empty
    // (no override) when the application gave no prefix.
    static std::string EnvironmentName(std::string_view path);
};

}  // namespace engine
