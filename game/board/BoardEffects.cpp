/*
 * Keeps small pools of particle systems, one per kind, and lends them to elements. AddKind fills a
 * pool and returns the index Take expects; Take picks a copy, moves it under the borrower and
 * remembers which field points at it. Through that back pointer a later Take can empty the
 * previous borrower's field.
 */
#include "game/board/BoardEffects.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"

int BoardEffects::AddKind(const char* preset, int copies, Factory make) {
    Kind& k = m_Kinds.emplace_back();
    k.preset = preset;
    k.make = make;
    for (int i = 0; i < copies && make; ++i)
        if (engine::ParticleSystem* ps = make(preset, transform())) k.copies.push_back({ps, nullptr});
    return static_cast<int>(m_Kinds.size()) - 1;
}

engine::ParticleSystem* BoardEffects::Take(int kind, engine::Transform* parent, engine::ParticleSystem** slot) {
    if (kind < 0 || kind >= static_cast<int>(m_Kinds.size()) || !parent) return nullptr;
    Kind& k = m_Kinds[static_cast<size_t>(kind)];
    Copy* free = nullptr;
    for (Copy& c : k.copies) {
        // What already holds a copy keeps it: a replay reuses it.
        if (slot ? c.slot == slot && *slot == c.system : c.system->transform()->parent() == parent) {
            free = &c;
            break;
        }
        // A dead copy is only the fallback: the loop goes on, since a later one may already belong
        // to this caller.
        if (!free && !c.system->IsAlive()) free = &c;
    }
    if (!free) {
        if (!k.make) return nullptr;
        engine::ParticleSystem* made = k.make(k.preset, parent);
        if (!made) return nullptr;
        free = &k.copies.emplace_back(Copy{made, nullptr});
        ENGINE_LOG_DEBUG(std::string("Board effects: ") + k.preset + " grew to " + std::to_string(k.copies.size()) + " copies");
    }
    // The old field is cleared only while it still points at this system, as it may hold another
    // copy by now.
    if (free->slot && free->slot != slot && *free->slot == free->system) *free->slot = nullptr;
    free->slot = slot;
    engine::Transform* t = free->system->transform();
    if (t->parent() != parent) t->SetParent(parent, false);
    t->SetLocalPosition({0, 0, 0});
    if (slot) *slot = free->system;
    return free->system;
}
