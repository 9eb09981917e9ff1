#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// A flat quad of `size` world units centred on its Transform, drawn with its
// material (the campaign background's blended shader, or a textured quad).
class MeshRenderer : public Renderer {
public:
    Vector2 size{1, 1};
    Color color;

    void Render(RenderContext& context, const CameraView& view) override;
};

}  // namespace engine
