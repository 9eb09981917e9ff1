#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/foundation/TypeName.h"

// Base of the managers that must exist exactly once. The instance is found
// or made on first use and survives scene loads when made here.
template <class T>
class SingletonAsComponent : public engine::Component {
public:
    static bool IsAlive() { return _instance != nullptr && _instance->_alive; }

    static T* GetInstance() {
        if (_instance && _instance->_alive) return _instance;
        _instance = nullptr;
        std::vector<T*> found = engine::FindObjectsOfType<T>(true);
        if (found.size() == 1) {
            _instance = found.front();
            return _instance;
        }
        if (found.size() > 1) {
            engine::Log::Error("You have more than one " + foundation::TypeNameOf<T>() +
                               " in the sceme. You only need 1, it's a singleton!");
            for (T* t : found) engine::Destroy(t->gameObject());
        }
        engine::GameObject* go = engine::GameObject::Create(foundation::TypeNameOf<T>());
        if (!go) return nullptr;
        _instance = go->AddComponent<T>();
        engine::DontDestroyOnLoad(go);
        return _instance;
    }

    static void SetInstance(engine::Component* value) {
        T* typed = dynamic_cast<T*>(value);
        _instance = typed;
    }

protected:
    SingletonAsComponent() : _alive(true) {}

    void OnDestroy() override {
        _alive = false;
        if (_instance == static_cast<T*>(this)) _instance = nullptr;
    }

    bool _alive;

private:
    static inline T* _instance = nullptr;
};
