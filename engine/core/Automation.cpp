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
// A name registered again keeps its place and takes the new function.
template <class V, class Fn>
void Put(V& v, std::string name, Fn fn) {
    auto it = FindByName(v, name);
    if (it != v.end()) it->second = std::move(fn);
    else v.emplace_back(std::move(name), std::move(fn));
}
template <class V>
void Erase(V& v, std::string_view name) {
    auto it = FindByName(v, name);
    if (it != v.end()) v.erase(it);
}
}  // namespace

void Automation::AddStateSection(std::string name, StateFn fn) { Put(R().sections, std::move(name), std::move(fn)); }

void Automation::RemoveStateSection(std::string_view name) { Erase(R().sections, name); }

nlohmann::json Automation::CollectState() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, fn] : R().sections) out[name] = fn();
    return out;
}

void Automation::AddCommand(std::string name, CommandFn fn) { Put(R().commands, std::move(name), std::move(fn)); }

void Automation::RemoveCommand(std::string_view name) { Erase(R().commands, name); }

const Automation::CommandFn* Automation::FindCommand(std::string_view name) {
    auto it = FindByName(R().commands, name);
    return it == R().commands.end() ? nullptr : &it->second;
}

void Automation::Clear() {
    // Moved out first: a section's destructor may itself call in.
    Registry old;
    std::swap(old, R());
}

}  // namespace engine
