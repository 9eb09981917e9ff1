#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Material;
class SpriteRenderer;
}  // namespace engine

// Draws a picker slider's background material with world sprites: the
// material's "_Color" weights pick two neighbouring pictures and the share
// of the second, and the pictures (stacked in order, each a full-screen
// layer) are shown opaque and with that share as alpha. A real per-pixel
// cross-fade of the pictures, on the window and in screenshots alike.
class WeightedBackground : public engine::Component {
public:
    void LateUpdate() override;

    std::shared_ptr<engine::Material> m_Material;
    // One picture per entry ("_BG00", "_BG01", ... in order), each drawn by
    // one or more renderers (a picture may be cut in bands).
    std::vector<std::vector<engine::SpriteRenderer*>> m_Layers;
};
