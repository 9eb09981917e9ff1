#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct Canvas::Overlay : engine::Overlay {
    explicit Overlay(Canvas* c) : canvas(c) {}
    int overlayOrder() const override { return canvas->sortingOrder; }
    void RenderOverlay(RenderContext& ctx) override { canvas->Render(ctx); }
    Canvas* canvas;
};

Canvas::Canvas() : m_Overlay(std::make_unique<Overlay>(this)) {}
Canvas::~Canvas() { Unregister(); }

void Canvas::RegisterOverlay() { RenderSystem::AddOverlay(m_Overlay.get()); }
void Canvas::UnregisterOverlay() { RenderSystem::RemoveOverlay(m_Overlay.get()); }

namespace {
// Scratch shared by every canvas: drawing is single-threaded and one canvas
// draws at a time, so one set of buffers serves all once it has grown.
struct DrawScratch {
    UIMesh mesh;
    std::vector<Vertex> vertices;
};
DrawScratch& Scratch() {
    static DrawScratch s;
    return s;
}

// Local space of a graphic to target pixels, as an affine map.
struct Affine {
    Vector2 origin, ex, ey;
    Vector2 Apply(Vector2 p) const { return {origin.x + ex.x * p.x + ey.x * p.y, origin.y + ex.y * p.x + ey.y * p.y}; }
};

Affine LocalToTarget(const Transform* t, float sx, float sy, float targetH) {
    Vector3 o = t->TransformPoint({0, 0, 0});
    Vector3 x = t->TransformPoint({1, 0, 0});
    Vector3 y = t->TransformPoint({0, 1, 0});
    // Screen pixels (y up) to target pixels (y down).
    Affine a;
    a.origin = {o.x * sx, targetH - o.y * sy};
    a.ex = {(x.x - o.x) * sx, -(x.y - o.y) * sy};
    a.ey = {(y.x - o.x) * sx, -(y.y - o.y) * sy};
    return a;
}

void Emit(RenderContext& ctx, const Texture* tex, const UIMesh& mesh, const Affine& a, Vector2 offset, const Color* recolor,
          float alphaScale) {
    auto& verts = Scratch().vertices;
    verts.clear();
    for (const UIVertex& v : mesh.vertices) {
        Color c = v.color;
        if (recolor) c = {recolor->r, recolor->g, recolor->b, recolor->a * alphaScale};
        verts.push_back({a.Apply(v.position + offset), Color32::From(c), v.uv});
    }
    ctx.DrawGeometry(tex, verts.data(), static_cast<int>(verts.size()), mesh.indices.data(),
                     static_cast<int>(mesh.indices.size()));
}
}  // namespace

void Canvas::Render(RenderContext& ctx) {
    if (!isActiveAndEnabled() || !isRootCanvas()) return;
    UpdateCanvasLayout();
    CollectGraphics(m_Entries, m_Clips);
    const int sw = Screen::width() > 0 ? Screen::width() : ctx.targetWidth();
    const int sh = Screen::height() > 0 ? Screen::height() : ctx.targetHeight();
    const float sx = static_cast<float>(ctx.targetWidth()) / static_cast<float>(sw);
    const float sy = static_cast<float>(ctx.targetHeight()) / static_cast<float>(sh);
    const float th = static_cast<float>(ctx.targetHeight());
    UIMesh& mesh = Scratch().mesh;
    int pushedClip = -1;
    for (const GraphicEntry& e : m_Entries) {
        if (!e.visible) continue;
        Graphic* g = e.graphic;
        Color tint = g->color * g->currentTint();
        tint.a *= e.alpha;
        if (tint.a <= 0.001f) continue;
        mesh.Clear();
        g->PopulateMesh(mesh, tint);
        if (mesh.indices.empty()) continue;
        if (e.clip != pushedClip) {
            if (pushedClip >= 0) ctx.PopClipRect();
            pushedClip = e.clip;
            if (e.clip >= 0) {
                const Rect& c = m_Clips[static_cast<size_t>(e.clip)];
                ctx.PushClipRect({c.x * sx, th - c.yMax() * sy, c.width * sx, c.height * sy});
            }
        }
        Affine a = LocalToTarget(g->transform(), sx, sy, th);
        const Texture* tex = g->mainTexture();
        // Effects draw behind the graphic, in the order they were added.
        for (const auto& comp : g->gameObject()->components()) {
            auto* fx = dynamic_cast<Shadow*>(comp.get());
            if (!fx || !fx->enabled() || fx->IsDestroyed()) continue;
            float alphaScale = fx->useGraphicAlpha ? tint.a : e.alpha;
            for (int i = 0, n = fx->CopyCount(); i < n; ++i)
                Emit(ctx, tex, mesh, a, fx->CopyOffset(i), &fx->effectColor, alphaScale);
        }
        Emit(ctx, tex, mesh, a, {}, nullptr, 1);
    }
    if (pushedClip >= 0) ctx.PopClipRect();
}

}  // namespace engine::ui
