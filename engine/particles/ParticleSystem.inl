#pragma once
// Template members of ParticleSystem.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

template <class F>
void ParticleSystem::VisitChildren(Transform* t, F& f) {
    for (Transform* child : t->children()) {
        GameObject* go = child->gameObject();
        if (go->IsDestroyed()) continue;
        if (auto* ps = go->GetComponent<ParticleSystem>()) f(*ps);
        VisitChildren(child, f);
    }
}

template <class F>
void ParticleSystem::ForEachInHierarchy(F&& f) {
    f(*this);
    if (transform()) VisitChildren(transform(), f);
}

}  // namespace engine
