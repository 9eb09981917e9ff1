/*
 * Draws a flat rectangle of `size` centred on the Transform, through its material if it has one
 * and otherwise as an untextured quad in `color`.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace engine {

void MeshRenderer::Render(RenderContext& context, const CameraView& view) {
    const Transform* t = transform();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // Bottom-left, top-left, top-right, bottom-right: the order DrawQuad expects. A size of (2, 1)
    // spans -1..1 by -0.5..0.5 before the Transform applies.
    const Vector2 px[4] = {view.WorldToPixel(t->TransformPoint({-hx, -hy, 0})),
                           view.WorldToPixel(t->TransformPoint({-hx, hy, 0})),
                           view.WorldToPixel(t->TransformPoint({hx, hy, 0})),
                           view.WorldToPixel(t->TransformPoint({hx, -hy, 0}))};
    if (const auto& m = material()) {
        m->DrawQuad(context, px, nullptr, color);
        return;
    }
    static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
    const Color32 k = Color32::From(color);
    const Vertex q[4] = {{px[0], k, {0, 1}}, {px[1], k, {0, 0}}, {px[2], k, {1, 0}}, {px[3], k, {1, 1}}};
    context.DrawGeometry(nullptr, q, 4, kIdx, 6);
}

}  // namespace engine
