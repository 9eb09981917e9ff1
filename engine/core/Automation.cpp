#include "engine/core/Automation.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Registry {
    std::vector<std::pair<std::string, Automation::StateFn>> sections;
    std::vector<std::pair<std::string, Automation::CommandFn>> commands;
};
Registry& R() {
    static Registry r;
    return r;
}
template <class V>
auto FindByName(V& v, std::string_view name) {
    return std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.first == name; });
}
}  // namespace

void Automation::AddStateSection(std::string name, StateFn fn) {
    auto it = FindByName(R().sections, name);
    if (it != R().sections.end()) it->second = std::move(fn);
    else R().sections.emplace_back(std::move(name), std::move(fn));
}

void Automation::RemoveStateSection(std::string_view name) {
    auto it = FindByName(R().sections, name);
    if (it != R().sections.end()) R().sections.erase(it);
}

nlohmann::json Automation::CollectState() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, fn] : R().sections) out[name] = fn();
    return out;
}

void Automation::AddCommand(std::string name, CommandFn fn) {
    auto it = FindByName(R().commands, name);
    if (it != R().commands.end()) it->second = std::move(fn);
    else R().commands.emplace_back(std::move(name), std::move(fn));
}

void Automation::RemoveCommand(std::string_view name) {
    auto it = FindByName(R().commands, name);
    if (it != R().commands.end()) R().commands.erase(it);
}

const Automation::CommandFn* Automation::FindCommand(std::string_view name) {
    auto it = FindByName(R().commands, name);
    return it == R().commands.end() ? nullptr : &it->second;
}

}  // namespace engine
