#pragma once
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine::ui {

// A whole texture (or a uv sub-rectangle of it) in the rectangle.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // x, y, width, height in 0..1, origin at the texture's bottom-left.
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
    void PopulateMesh(UIMesh& mesh, Color tint) override;
    const Texture* mainTexture() const override { return texture.get(); }
};

}  // namespace engine::ui
