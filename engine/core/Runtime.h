#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/Time.h"

namespace engine {

// The object world of one game process: objects, the frame loop, time,
// routines and engine systems. Exactly one exists at a time.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    // One frame of `unscaledDelta` seconds: fixed steps, Update, routines,
    // LateUpdate, end-of-frame destruction and any requested scene load.
    void Frame(float unscaledDelta);
    // A safe point between frames: applies a requested scene load now.
    void ApplyPendingSceneLoad();

    TimeState& time() { return m_Time; }
    RoutineScheduler& routines() { return m_Routines; }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        m_Systems.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : m_Systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_Objects; }
    size_t LiveObjectCount() const;

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : m_Objects) {
            if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            o->GetComponents<T>(out);
        }
        return out;
    }

    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }

private:
    friend class GameObject;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);

    GameObject* AdoptObject(std::unique_ptr<GameObject> object);
    void ComponentAttached(Component* c);
    void Activate(Component* c);
    void Deactivate(Component* c);
    void QueueStart(Component* c);
    void FlushStarts();
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* object);
    void TearDownComponent(Component* c);
    void CompactObjects();
    void RunFixedSteps();
    void ListForUpdate(Component* c);
    void RunHook(std::vector<Component*>& list, void (Component::*hook)(), std::uint8_t bit);
    void ForEachSystem(void (RuntimeSystem::*hook)());

    TimeState m_Time;
    RoutineScheduler m_Routines;
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    // Started components by per-frame hook, in the order they started; a
    // component leaves a list once its hook turns out to be the empty one.
    std::vector<Component*> m_FixedList;
    std::vector<Component*> m_UpdateList;
    std::vector<Component*> m_LateList;
    std::vector<Component*> m_StartQueue;
    std::vector<GameObject*> m_DestroyObjects;
    std::vector<Component*> m_DestroyComponents;
    std::vector<std::unique_ptr<Component>> m_DeadComponents;  // ended, freed at the end of the batch
    std::vector<std::unique_ptr<RuntimeSystem>> m_Systems;
    bool m_ObjectsDirty = false;
    bool m_LiveDirty = false;
    bool m_StartQueueDirty = false;
    bool m_QuitRequested = false;
};

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
