#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

namespace engine {

// An 8-bit straight-alpha colour, the vertex format's.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color32 From(Color c) {
        auto q = [](float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
};

// position: target pixels, origin top-left, y down; uv: 0..1 over the texture.
struct Vertex {
    Vector2 position;
    Color32 color;
    Vector2 uv;
};

enum class BlendMode : std::uint8_t { Alpha, Additive, Multiply, None };

// The drawing API of one render target (the window's logical area or an
// offscreen image). Everything is in target pixels with the origin at the
// top-left corner. Valid only during RenderSystem::Render.
class RenderContext {
public:
    RenderContext();
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    int targetWidth() const { return m_Width; }
    int targetHeight() const { return m_Height; }

    void Clear(Color c);
    // Triangles; `texture` may be null for flat colour. `indices` may be null
    // (then every three vertices make a triangle).
    void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount, BlendMode blend = BlendMode::Alpha);
    // `corners` in the order bottom-left, top-left, top-right, bottom-right of
    // the sprite as it stands (so a rotated quad works); flips mirror the image
    // inside the quad. A sprite with a nine-slice border is not sliced here.
    void DrawSprite(const Sprite& sprite, const Vector2 corners[4], Color color, bool flipX = false,
                    bool flipY = false, BlendMode blend = BlendMode::Alpha);
    // A whole texture (or a uv sub-rectangle) into an axis-aligned rectangle.
    void DrawTexture(const Texture& texture, const RectF& dest, Color color, const RectF& uv = {0, 0, 1, 1},
                     BlendMode blend = BlendMode::Alpha);
    void FillRect(const RectF& rect, Color color, BlendMode blend = BlendMode::Alpha);

    // Clips later drawing to `rect` intersected with the current clip.
    void PushClipRect(const RectF& rect);
    void PopClipRect();
    // The current clip, or the whole target when none is pushed.
    RectF clipRect() const;

    // Draw calls since the context was bound (for benchmarks and tests).
    int drawCalls() const { return m_DrawCalls; }

    // Internal: binds the context to a device renderer (an SDL_Renderer*).
    void Bind(void* nativeRenderer, int width, int height);
    void Unbind();
    bool IsBound() const { return m_Native != nullptr; }

private:
    void ApplyClip();

    void* m_Native = nullptr;
    int m_Width = 0, m_Height = 0;
    int m_DrawCalls = 0;
    std::vector<RectF> m_Clips;
};

}  // namespace engine
