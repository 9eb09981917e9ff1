#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class ParticleSystem;
}

// An effect preview object: plays effect groups by name, and sparkles coins
// while the pointer is over it.
class OnMouseFx : public engine::Component {
public:
    void Update() override;
    void TestFx(std::string_view FxToTest);

    engine::ParticleSystem* particles = nullptr;  // scene data
    // Where the pointer counts as over the object: its BoxCollider2D when it
    // has one, else this box (world units) around its position.
    engine::Vector2 m_HoverSize{1, 1};

    bool IsPointerOver() const;

private:
    bool m_WasOver = false;
};
