#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/foundation/TypeName.h"

// Base of the managers that must exist exactly once. The instance is found
// or made on first use and survives scene loads when made here. Every
// instance counts itself while it exists, so asking for one that does not
// exist (a board built without its fight) costs no search of the scene.
template <class T>
class SingletonAsComponent : public engine::Component {
public:
    static bool IsAlive() { return _instance != nullptr && _instance->_alive; }

    // The one live instance, found as GetInstance finds it, or null: never
    // makes one.
    static T* TryInstance() {
        if (IsAlive()) return _instance;
        if (_existing == 0) return nullptr;
        std::vector<T*> found = engine::FindObjectsOfType<T>(true);
        if (found.size() != 1) return nullptr;
        Cache(found.front());
        return _instance;
    }

    static T* GetInstance() {
        if (_instance && _instance->_alive) return _instance;
        Cache(nullptr);
        std::vector<T*> found;
        if (_existing > 0) found = engine::FindObjectsOfType<T>(true);
        if (found.size() == 1) {
            Cache(found.front());
            return _instance;
        }
        if (found.size() > 1) {
            engine::Log::Error("You have more than one " + foundation::TypeNameOf<T>() +
                               " in the sceme. You only need 1, it's a singleton!");
            for (T* t : found) engine::Destroy(t->gameObject());
        }
        engine::GameObject* go = engine::GameObject::Create(foundation::TypeNameOf<T>());
        if (!go) return nullptr;
        Cache(go->AddComponent<T>());
        engine::DontDestroyOnLoad(go);
        return _instance;
    }

    static void SetInstance(engine::Component* value) {
        Cache(dynamic_cast<T*>(value));
    }

protected:
    SingletonAsComponent() : _alive(true) { ++_existing; }
    // A component that never woke gets no OnDestroy, but may have been found
    // and cached while inactive.
    ~SingletonAsComponent() override {
        --_existing;
        if (_cachedBase == this) Cache(nullptr);
    }

    void OnDestroy() override {
        _alive = false;
        if (_cachedBase == this) Cache(nullptr);
    }

    bool _alive;

private:
    static void Cache(T* t) {
        _instance = t;
        _cachedBase = t;
    }

    static inline T* _instance = nullptr;
    // The cached instance as its base, so the destructor can compare without
    // casting down to a type whose part is already gone.
    static inline const SingletonAsComponent* _cachedBase = nullptr;
    // Instances made and not yet destroyed, found or not.
    static inline int _existing = 0;
};
