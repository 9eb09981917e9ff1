#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

struct Scene {
    std::string name;
    int handle = 0;
    bool IsValid() const { return handle > 0; }
};

// Scenes are built by registered functions; a load replaces the current scene
// at the next safe point of the frame.
class SceneManager {
public:
    using Builder = std::function<void(const Scene&)>;
    // Asked before a pending load is applied: false holds it (asked again
    // next frame), e.g. while the scene's files are still downloading. To
    // send the load elsewhere the gate calls LoadScene and returns false.
    using LoadGate = std::function<bool(std::string_view name)>;

    // Handle of the pseudo-scene that holds objects surviving loads.
    static constexpr int kPersistentHandle = -1;

    static void RegisterScene(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredScenes();
    static void ClearRegistrations();

    // Deferred: the scene is replaced at the end of the current frame.
    static void LoadScene(std::string_view name);
    static const Scene& GetActiveScene();
    static bool IsLoadPending();
    // One gate at a time; an empty one lets every load through.
    static void SetLoadGate(LoadGate gate);

    // Raised after a scene's builder has run.
    static Event<const Scene&>& sceneLoaded();

private:
    friend class Runtime;
    struct State {
        std::map<std::string, Builder, std::less<>> builders;
        Scene active;
        std::string pending;
        bool hasPending = false;
        int nextHandle = 1;
        Event<const Scene&> loaded;
        LoadGate gate;
    };
    static State& state();
};

}  // namespace engine
