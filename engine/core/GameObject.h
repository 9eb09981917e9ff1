#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Runtime;

// An object of the scene: a name, an active flag, a Transform and components.
// Objects are owned by the Runtime; create them with Create and end them with
// engine::Destroy, which takes effect at the end of the frame.
class GameObject {
public:
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static GameObject* Create(std::string name, GameObject* parent) {
        return Create(std::move(name), parent ? parent->transform() : nullptr);
    }
    // An object whose transform is a subclass (the UI's RectTransform).
    template <class TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
        static_assert(std::is_base_of_v<Transform, TTransform>);
        return CreateWithTransform(std::move(name), parent, std::make_unique<TTransform>());
    }
    // Finds a live object by a "Root/Child/Grandchild" path; active or not.
    static GameObject* Find(std::string_view path);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_Components) {
            if (c->m_DestroyRequested) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_Components) {
            if (c->m_DestroyRequested) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : m_Transform->children()) {
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        GetComponents<T>(out);
        for (Transform* child : m_Transform->children())
            child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    // "Root/Child/Object", the path Find and the driver use.
    std::string Path() const;

    Transform* transform() const { return m_Transform; }
    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    int sceneHandle() const { return m_SceneHandle; }
    bool IsPersistent() const;
    bool IsDestroyed() const { return m_DestroyRequested; }

private:
    friend class Runtime;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject*);
    GameObject(std::string name, int sceneHandle);
    static GameObject* CreateWithTransform(std::string name, Transform* parent, std::unique_ptr<Transform> t);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy();

    std::string m_Name;
    std::vector<std::unique_ptr<Component>> m_Components;
    Transform* m_Transform = nullptr;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_DestroyRequested = false;
    bool m_TornDown = false;  // its components have ended; freed at the end of the batch
    int m_SceneHandle = 0;
};

// Ends the object (and its children) or the component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// The object's root survives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
