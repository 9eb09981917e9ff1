#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;

// Base of every scene component. The Runtime calls the hooks; a component
// never calls them on itself.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base's per-frame hooks tell the Runtime that this component has no
    // such work, and it leaves that hook's list after the first call.
    virtual void FixedUpdate() { m_EmptyHooks |= kFixedUpdateHook; }
    virtual void Update() { m_EmptyHooks |= kUpdateHook; }
    virtual void LateUpdate() { m_EmptyHooks |= kLateUpdateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* gameObject() const { return m_GameObject; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return m_DestroyRequested; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Whether the hook runs every frame; components without Update or
    // FixedUpdate may turn these off to keep the frame loop short.
    virtual bool WantsUpdate() const { return true; }

protected:
    // For a component whose Update is only sometimes work (an idle effect):
    // it leaves the Update list after its current or next Update, and
    // ResumeUpdate puts it back (it is updated in the pass under way, if
    // one is).
    void PauseUpdate() { m_EmptyHooks |= kUpdateHook; }
    void ResumeUpdate();

private:
    friend class GameObject;
    friend class Runtime;
    static constexpr std::uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool m_DestroyRequested = false;
    bool m_Registered = false;     // was put on the Runtime's hook lists
    bool m_InStartQueue = false;
    std::uint8_t m_Lists = 0;       // the hook lists that hold it
    std::uint8_t m_EmptyHooks = 0;  // hooks that ran the base's empty one
};

}  // namespace engine
