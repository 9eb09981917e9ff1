#pragma once
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite at its Transform (position, z rotation, scale), around the
// sprite's pivot, tinted by `color` (and by the material's "_Color" when one
// is set; a blended-background material replaces the sprite's texture).
class SpriteRenderer : public Renderer {
public:
    const Sprite* sprite() const { return m_Sprite; }
    void SetSprite(const Sprite* sprite) { m_Sprite = sprite; }
    Color color() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    bool flipX() const { return m_FlipX; }
    void SetFlipX(bool f) { m_FlipX = f; }
    bool flipY() const { return m_FlipY; }
    void SetFlipY(bool f) { m_FlipY = f; }

    // The sprite's quad in world units (bottom-left, top-left, top-right, bottom-right).
    bool WorldCorners(Vector2 out[4]) const;
    void Render(RenderContext& context, const CameraView& view) override;
    bool HasContent() const override { return m_Sprite != nullptr; }

private:
    const Sprite* m_Sprite = nullptr;
    Color m_Color;
    bool m_FlipX = false, m_FlipY = false;
};

}  // namespace engine
