#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The automation surface of the headless driver: each subsystem contributes
// a section of the `state` answer and may add commands of its own.
class Automation {
public:
    using StateFn = std::function<nlohmann::json()>;
    using CommandFn = std::function<nlohmann::json(const nlohmann::json& request)>;

    static void AddStateSection(std::string name, StateFn fn);
    static void RemoveStateSection(std::string_view name);
    // Every section, in the order they were added.
    static nlohmann::json CollectState();

    static void AddCommand(std::string name, CommandFn fn);
    static void RemoveCommand(std::string_view name);
    static const CommandFn* FindCommand(std::string_view name);

    // Drops every section and command; the Runtime does it when it ends, as
    // they capture objects of its world.
    static void Clear();
};

}  // namespace engine
