#pragma once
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
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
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

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool m_DestroyRequested = false;
    bool m_Registered = false;     // in the Runtime's update list
};

}  // namespace engine
