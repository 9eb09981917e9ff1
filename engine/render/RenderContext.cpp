#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {
namespace {

static_assert(sizeof(Color32) == sizeof(SDL_Color));
static_assert(offsetof(Vertex, position) == 0);

SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}

RectF Intersect(const RectF& a, const RectF& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Texels per target pixel of the first triangle, as a mip level: each level
// halves the texture, so a sprite drawn at a third of its size samples the
// half-size copy rather than skipping texels.
int ChooseLevel(const Texture& t, const Vertex* v, const int* idx, int ni) {
    if (t.filter() == Texture::Filter::Point || t.levelCount() <= 1) return 0;
    const int i0 = idx && ni >= 3 ? idx[0] : 0, i1 = idx && ni >= 3 ? idx[1] : 1, i2 = idx && ni >= 3 ? idx[2] : 2;
    const Vector2 p1 = v[i1].position - v[i0].position, p2 = v[i2].position - v[i0].position;
    const Vector2 u1 = v[i1].uv - v[i0].uv, u2 = v[i2].uv - v[i0].uv;
    const float pixels = std::fabs(p1.x * p2.y - p1.y * p2.x);
    const float texels = std::fabs(u1.x * u2.y - u1.y * u2.x) * float(t.width()) * float(t.height());
    if (pixels < 1e-3f || texels <= pixels * 2.0f) return 0;  // up to ~1.4x minified: full size
    const int level = static_cast<int>(std::floor(0.5f * std::log2(texels / pixels) + 0.5f));
    return std::clamp(level, 0, t.levelCount() - 1);
}

}  // namespace

RenderContext::RenderContext() { m_Clips.reserve(16); }
RenderContext::~RenderContext() = default;

void RenderContext::Bind(void* nativeRenderer, int width, int height) {
    m_Native = nativeRenderer;
    m_Width = width;
    m_Height = height;
    m_DrawCalls = 0;
    m_Clips.clear();
    if (m_Native) SDL_RenderSetClipRect(static_cast<SDL_Renderer*>(m_Native), nullptr);
    Texture::SetDrawTarget(width, height);
}

void RenderContext::Unbind() {
    if (m_Native) SDL_RenderSetClipRect(static_cast<SDL_Renderer*>(m_Native), nullptr);
    m_Native = nullptr;
    m_Clips.clear();
    Texture::SetDrawTarget(0, 0);
}

void RenderContext::Clear(Color c) { FillRect({0, 0, float(m_Width), float(m_Height)}, c, BlendMode::None); }

void RenderContext::DrawGeometry(const Texture* texture, const Vertex* v, int nv, const int* idx, int ni,
                                 BlendMode blend) {
    if (!m_Native || !v || nv < 3) return;
    auto* r = static_cast<SDL_Renderer*>(m_Native);
    SDL_Texture* t =
        texture ? static_cast<SDL_Texture*>(texture->NativeHandle(ChooseLevel(*texture, v, idx, ni))) : nullptr;
    if (texture && !t) return;
    if (t) SDL_SetTextureBlendMode(t, ToSdl(blend));
    else SDL_SetRenderDrawBlendMode(r, ToSdl(blend));
    const int stride = static_cast<int>(sizeof(Vertex));
    SDL_RenderGeometryRaw(r, t, &v[0].position.x, stride, reinterpret_cast<const SDL_Color*>(&v[0].color), stride,
                          &v[0].uv.x, stride, nv, idx, idx ? ni : 0, idx ? static_cast<int>(sizeof(int)) : 0);
    ++m_DrawCalls;
}

void RenderContext::DrawSprite(const Sprite& s, const Vector2 corners[4], Color color, bool flipX, bool flipY,
                               BlendMode blend) {
    if (!s.texture) return;
    float u0 = s.u0(), v0 = s.v0(), u1 = s.u1(), v1 = s.v1();
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const Color32 c = Color32::From(color);
    if (c.a == 0 && blend != BlendMode::None) return;
    const Vertex q[4] = {{corners[0], c, {u0, v1}}, {corners[1], c, {u0, v0}}, {corners[2], c, {u1, v0}},
                         {corners[3], c, {u1, v1}}};
    static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(s.texture.get(), q, 4, kIdx, 6, blend);
}

void RenderContext::DrawTexture(const Texture& texture, const RectF& d, Color color, const RectF& uv,
                                BlendMode blend) {
    const Color32 c = Color32::From(color);
    if (c.a == 0 && blend != BlendMode::None) return;
    const Vertex q[4] = {{{d.x, d.y + d.h}, c, {uv.x, uv.y + uv.h}},
                         {{d.x, d.y}, c, {uv.x, uv.y}},
                         {{d.x + d.w, d.y}, c, {uv.x + uv.w, uv.y}},
                         {{d.x + d.w, d.y + d.h}, c, {uv.x + uv.w, uv.y + uv.h}}};
    static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(&texture, q, 4, kIdx, 6, blend);
}

void RenderContext::FillRect(const RectF& rect, Color color, BlendMode blend) {
    if (!m_Native) return;
    auto* r = static_cast<SDL_Renderer*>(m_Native);
    const Color32 c = Color32::From(color);
    if (c.a == 0 && blend != BlendMode::None) return;
    SDL_SetRenderDrawBlendMode(r, ToSdl(blend));
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    const SDL_FRect fr{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(r, &fr);
    ++m_DrawCalls;
}

RectF RenderContext::clipRect() const {
    return m_Clips.empty() ? RectF{0, 0, float(m_Width), float(m_Height)} : m_Clips.back();
}

void RenderContext::PushClipRect(const RectF& rect) {
    m_Clips.push_back(Intersect(clipRect(), rect));
    ApplyClip();
}

void RenderContext::PopClipRect() {
    if (!m_Clips.empty()) m_Clips.pop_back();
    ApplyClip();
}

void RenderContext::ApplyClip() {
    if (!m_Native) return;
    auto* r = static_cast<SDL_Renderer*>(m_Native);
    if (m_Clips.empty()) {
        SDL_RenderSetClipRect(r, nullptr);
        return;
    }
    const RectF& c = m_Clips.back();
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
    // SDL treats an empty clip as "no clip"; keep a 1-pixel clip off-target instead.
    SDL_Rect sr{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (sr.w == 0 || sr.h == 0) sr = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(r, &sr);
}

}  // namespace engine
