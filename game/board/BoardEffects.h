#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

// Effect copies the board's elements share: only a few of the elements are
// powerups, fewer fire at once, and a chain destroys a few elements of one
// colour, so each kind of effect has a handful of copies, not one per
// element. A copy taken moves under the element that plays it and stays
// there until another element takes it once it is no longer alive; the
// element's field that held it is cleared then, so a late stop never
// reaches another element's effect. The destroy effects are looked up by
// name under the element's anchor when they play, so they need no field.
class BoardEffects : public engine::Component {
public:
    using Factory = engine::ParticleSystem* (*)(const char* preset, engine::Transform* parent);

    // The board's kinds, in the order the scene adds them: the idle effect
    // of each powerup type (0 horizontal, 1 vertical, 2 cross, 3 radial),
    // then its burst.
    static constexpr int IdleKind(int type) { return type; }
    static constexpr int BurstKind(int type) { return 4 + type; }
    // Then the destroy effect of each colour.
    static constexpr int DestroyKind(int colour) { return 8 + colour; }

    bool WantsUpdate() const override { return false; }

    // A kind of effect with `copies` made now under this object; returns its
    // id. Without `make` the kind stays empty: taking one answers nullptr.
    int AddKind(const char* preset, int copies, Factory make);
    // A copy of `kind` that is not alive, moved under `parent` at its origin,
    // and written to *slot; without a slot, a copy already under `parent`
    // is the answer. Copies are made while the scene is built; a board that
    // needs more at once than that grows the kind by one.
    engine::ParticleSystem* Take(int kind, engine::Transform* parent, engine::ParticleSystem** slot);

private:
    struct Copy {
        engine::ParticleSystem* system = nullptr;
        engine::ParticleSystem** slot = nullptr;  // the field that holds it, if any
    };
    struct Kind {
        const char* preset = nullptr;
        Factory make = nullptr;
        std::vector<Copy> copies;
    };
    std::vector<Kind> m_Kinds;
};
