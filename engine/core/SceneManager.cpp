#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"

namespace engine {

SceneManager::State& SceneManager::state() {
    static State s;
    return s;
}

void SceneManager::RegisterScene(std::string name, Builder builder) { state().builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return state().builders.find(name) != state().builders.end(); }

std::vector<std::string> SceneManager::RegisteredScenes() {
    std::vector<std::string> names;
    for (const auto& [name, _] : state().builders) names.push_back(name);
    return names;
}

void SceneManager::ClearRegistrations() { state().builders.clear(); }

void SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return;
    }
    state().pending = std::string(name);
    state().hasPending = true;
}

const Scene& SceneManager::GetActiveScene() { return state().active; }

bool SceneManager::IsLoadPending() { return state().hasPending; }

void SceneManager::SetLoadGate(LoadGate gate) { state().gate = std::move(gate); }

Event<const Scene&>& SceneManager::sceneLoaded() { return state().loaded; }

}  // namespace engine
