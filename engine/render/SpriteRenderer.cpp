/*
 * Places a sprite's quad in the world and draws it. Render takes the corners from WorldCorners,
 * maps them to pixels, skips a quad outside the viewport and passes the rest to the material or
 * the context in the same corner order.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace engine {

bool SpriteRenderer::WorldCorners(Vector2 out[4]) const {
    if (!m_Sprite || m_Sprite->pixelsPerUnit <= 0) return false;
    // The whole sprite about its pivot, less what was trimmed; a flip mirrors
    // the drawn part within the whole sprite, as if nothing had been cut.
    const Sprite& s = *m_Sprite;
    const float ppu = s.pixelsPerUnit, fw = s.fullWidth(), fh = s.fullHeight();
    const float left = -s.pivot.x * fw, bottom = -s.pivot.y * fh;
    const float cutL = m_FlipX ? s.trim[2] : s.trim[0], cutR = m_FlipX ? s.trim[0] : s.trim[2];
    const float cutB = m_FlipY ? s.trim[3] : s.trim[1], cutT = m_FlipY ? s.trim[1] : s.trim[3];
    // A sprite 100 pixels wide with 10 cut left and 20 right, pivot in the middle and 100 pixels
    // per unit, spans -0.4 to 0.3; flipped in x it spans -0.3 to 0.4.
    const float l = (left + cutL) / ppu, r = (left + fw - cutR) / ppu;
    const float b = (bottom + cutB) / ppu, t = (bottom + fh - cutT) / ppu;
    const Transform* tr = transform();
    out[0] = tr->TransformPoint({l, b, 0});
    out[1] = tr->TransformPoint({l, t, 0});
    out[2] = tr->TransformPoint({r, t, 0});
    out[3] = tr->TransformPoint({r, b, 0});
    return true;
}

void SpriteRenderer::Render(RenderContext& context, const CameraView& view) {
    Vector2 world[4];
    if (!WorldCorners(world)) return;
    Vector2 px[4];
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        px[i] = view.WorldToPixel(world[i]);
        minX = std::min(minX, px[i].x);
        maxX = std::max(maxX, px[i].x);
        minY = std::min(minY, px[i].y);
        maxY = std::max(maxY, px[i].y);
    }
    const RectF& vp = view.viewport;
    // Tests the bounding box, so a rotated quad near a corner may pass without showing.
    if (maxX < vp.x || maxY < vp.y || minX > vp.x + vp.w || minY > vp.y + vp.h) return;
    if (const auto& m = material()) {
        m->DrawQuad(context, px, m_Sprite, m_Color, m_FlipX, m_FlipY);
        return;
    }
    context.DrawSprite(*m_Sprite, px, m_Color, m_FlipX, m_FlipY);
}

}  // namespace engine
