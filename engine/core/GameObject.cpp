#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string name, int sceneHandle) : m_Name(std::move(name)), m_SceneHandle(sceneHandle) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateWithTransform(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateWithTransform(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("GameObject '" + name + "' created with no Runtime");
        return nullptr;
    }
    int scene = parent ? parent->gameObject()->m_SceneHandle : SceneManager::GetActiveScene().handle;
    GameObject* go = rt->AdoptObject(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
    Transform* raw = t.get();
    t->m_GameObject = go;
    go->m_Transform = raw;
    go->m_Components.push_back(std::move(t));
    raw->m_Awoken = true;
    if (parent) {
        raw->m_Parent = parent;
        parent->m_Children.push_back(raw);
        Transform::HierarchyChanged();
        go->m_ActiveInHierarchy = parent->gameObject()->m_ActiveInHierarchy;
    }
    return go;
}

GameObject* GameObject::Find(std::string_view path) {
    Runtime* rt = Runtime::Current();
    if (!rt || path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& o : rt->objects()) {
        if (o->IsDestroyed() || o->transform()->parent() || o->name() != root) continue;
        if (Transform* t = o->transform()->Find(rest)) return t->gameObject();
    }
    return nullptr;
}

std::string GameObject::Path() const {
    std::string path = m_Name;
    for (Transform* p = m_Transform->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    return path;
}

bool GameObject::IsPersistent() const {
    const Transform* root = m_Transform;
    while (root->parent()) root = root->parent();
    return root->gameObject()->m_SceneHandle == SceneManager::kPersistentHandle;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_GameObject = this;
    m_Components.push_back(std::move(c));
    Transform::HierarchyChanged();
    if (Runtime* rt = Runtime::Current()) rt->ComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = m_Transform->parent();
    bool now = m_ActiveSelf && (!parent || parent->gameObject()->m_ActiveInHierarchy);
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    Runtime* rt = Runtime::Current();
    if (rt && !m_DestroyRequested) {
        // Index loops: a hook may add components to this object.
        for (size_t i = 0; i < m_Components.size(); ++i) {
            Component* c = m_Components[i].get();
            if (c->m_DestroyRequested || c == m_Transform) continue;
            if (now)
                rt->Activate(c);
            else
                rt->Deactivate(c);
        }
    }
    for (size_t i = 0; i < m_Transform->children().size(); ++i)
        m_Transform->children()[i]->gameObject()->RefreshActiveInHierarchy();
}

void Destroy(GameObject* object) {
    if (Runtime* rt = Runtime::Current(); rt && object) rt->QueueDestroy(object);
}

void Destroy(Component* component) {
    if (Runtime* rt = Runtime::Current(); rt && component) rt->QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform();
    while (root->parent()) root = root->parent();
    root->gameObject()->m_SceneHandle = SceneManager::kPersistentHandle;
}

}  // namespace engine
