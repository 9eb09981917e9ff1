/*
 * Turns a sprite and a rectangle into vertices and triangles for the canvas to draw. PopulateMesh
 * takes its rectangle from DrawingRect, which may shrink it to the sprite's aspect, and passes it
 * to the simple, sliced or filled builder. Each builder appends to the mesh in local space and
 * pairs positions, whose y runs upwards, with texture coordinates, whose v runs downwards.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
struct UV {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

UV SpriteUV(const Sprite* s) {
    if (!s || !s->texture) return {};
    return {s->u0(), s->v0(), s->u1(), s->v1()};
}

// Texture coordinates of a local point, by its place in the rectangle.
Vector2 MapUV(Vector2 p, Rect r, UV uv) {
    // A rectangle without width maps to its left edge instead of dividing by zero; height is
    // treated likewise.
    float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
    // v goes from v1 at the bottom to v0 at the top: with the default UV, a point a quarter of the
    // way up gets 0.75.
    return {uv.u0 + (uv.u1 - uv.u0) * tx, uv.v1 + (uv.v0 - uv.v1) * ty};
}
}  // namespace

// A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels span
// 32 canvas units.
float Image::pixelsPerUnit() const {
    float spritePpu = sprite ? sprite->pixelsPerUnit : 100.0f;
    Canvas* c = canvas();
    float ref = c ? c->referencePixelsPerUnit : 100.0f;
    return ref > 0 ? spritePpu / ref : 1.0f;
}

const Texture* Image::mainTexture() const { return sprite ? sprite->texture.get() : nullptr; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    float ppu = pixelsPerUnit();
    if (ppu <= 0) return;
    // The anchors have to coincide for the size delta to be the size itself rather than an
    // addition to the span between them.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({sprite->fullWidth() / ppu, sprite->fullHeight() / ppu});
}

Rect Image::DrawingRect() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    if (!preserveAspect || !sprite || sprite->rect.w <= 0 || sprite->rect.h <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    Vector2 pivot = rt->pivot();
    // A 2:1 sprite in a 100x100 rectangle becomes 100x50, and a pivot y of 0.5 shifts it up by 25.
    // The pivot thus decides where the spare space goes.
    float spriteRatio = sprite->fullWidth() / sprite->fullHeight();
    float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::PopulateMesh(UIMesh& mesh, Color tint) {
    Rect r = DrawingRect();
    if (r.width <= 0 || r.height <= 0) return;
    switch (type) {
        case Type::Sliced:
            if (sprite && sprite->hasBorder()) AddSliced(mesh, tint, r);
            else AddSimple(mesh, tint, r);
            break;
        case Type::Filled: AddFilled(mesh, tint, r); break;
        case Type::Tiled:  // drawn stretched: no tiled art in the game
        case Type::Simple:
        default: AddSimple(mesh, tint, r); break;
    }
}

void Image::AddSimple(UIMesh& mesh, Color c, Rect r) const {
    UV uv = SpriteUV(sprite);
    if (sprite && sprite->trimmed()) {
        // The rect shows the whole sprite; the stored part takes its place in it.
        const float kx = r.width / sprite->fullWidth(), ky = r.height / sprite->fullHeight();
        // For a sprite 100 wide drawn at 50, kx is 0.5; a left trim of 10 and a stored width of 60
        // then cover 5 to 35 of the rectangle.
        r = {r.x + sprite->trim[0] * kx, r.y + sprite->trim[1] * ky, static_cast<float>(sprite->rect.w) * kx,
             static_cast<float>(sprite->rect.h) * ky};
    }
    mesh.AddRect(r, c, uv.u0, uv.v0, uv.u1, uv.v1);
}

void Image::AddSliced(UIMesh& mesh, Color c, Rect r) const {
    UV uv = SpriteUV(sprite);
    float ppu = pixelsPerUnit() * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1);
    // Border in local units: left, bottom, right, top.
    float bl = sprite->border[0] / ppu, bb = sprite->border[1] / ppu;
    float br = sprite->border[2] / ppu, bt = sprite->border[3] / ppu;
    // A rectangle smaller than its borders shrinks them in proportion.
    if (bl + br > r.width && bl + br > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, hence 15 and 5: the columns meet
        // instead of crossing.
        float k = r.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        float k = r.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    const float tw = sprite->texture ? static_cast<float>(sprite->texture->width()) : 1.0f;
    const float th = sprite->texture ? static_cast<float>(sprite->texture->height()) : 1.0f;
    const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    // Uses the sprite's own border sizes, not the shrunken ones, so a squeezed border still shows
    // its whole piece of texture.
    const float us[4] = {uv.u0, uv.u0 + sprite->border[0] / tw, uv.u1 - sprite->border[2] / tw, uv.u1};
    // v grows downwards: the bottom row of the mesh is the texture's lower edge.
    const float vs[4] = {uv.v1, uv.v1 - sprite->border[1] / th, uv.v0 + sprite->border[3] / th, uv.v0};
    for (int yi = 0; yi < 3; ++yi) {
        for (int xi = 0; xi < 3; ++xi) {
            if (!fillCenter && xi == 1 && yi == 1) continue;
            // A zero border leaves an empty row or column, which adds no vertices.
            if (xs[xi + 1] - xs[xi] <= 0 || ys[yi + 1] - ys[yi] <= 0) continue;
            int b0 = mesh.AddVertex({xs[xi], ys[yi]}, c, {us[xi], vs[yi]});
            int t0 = mesh.AddVertex({xs[xi], ys[yi + 1]}, c, {us[xi], vs[yi + 1]});
            int t1 = mesh.AddVertex({xs[xi + 1], ys[yi + 1]}, c, {us[xi + 1], vs[yi + 1]});
            int b1 = mesh.AddVertex({xs[xi + 1], ys[yi]}, c, {us[xi + 1], vs[yi]});
            mesh.AddQuad(b0, t0, t1, b1);
        }
    }
}

void Image::AddFilled(UIMesh& mesh, Color c, Rect r) const {
    float fill = Mathf::Clamp01(fillAmount);
    if (fill <= 0) return;
    UV uv = SpriteUV(sprite);
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect f = r;
        if (fillMethod == FillMethod::Horizontal) {
            f.width = r.width * fill;
            if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) f.x = r.xMax() - f.width;
        } else {
            f.height = r.height * fill;
            if (fillOrigin == static_cast<int>(OriginVertical::Top)) f.y = r.yMax() - f.height;
        }
        // Mapping the cut rectangle through the full one crops the texture instead of squeezing
        // it: a fill of 0.25 from the left shows the sprite's left quarter.
        Vector2 a = MapUV(f.min(), r, uv), b = MapUV(f.max(), r, uv);
        mesh.AddRect(f, c, a.x, b.y, b.x, a.y);
        return;
    }
    if (fill >= 1) {
        mesh.AddRect(r, c, uv.u0, uv.v0, uv.u1, uv.v1);
        return;
    }
    // Radial: the sweep runs in the rectangle's normalised square, from the
    // origin edge's midpoint, so a non-square image fills like a square one.
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
    // Clamped so that the lookup stays within the four table entries.
    float a0 = kStart[std::clamp(fillOrigin, 0, 3)];
    // Angles grow anticlockwise from the right-hand side, hence -1 for clockwise.
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = fill * 360.0f;
    Vector2 center = r.center();
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Dividing by the larger component pushes the direction out to the square's edge: 0 degrees
    // lands on the middle of the right edge, 45 on the top-right corner. The divisor cannot be
    // zero, as sine and cosine never vanish together.
    auto boundary = [&](float deg) {
        float rad = deg * Mathf::Deg2Rad;
        float dx = std::cos(rad), dy = std::sin(rad);
        float m = std::max(std::fabs(dx), std::fabs(dy));
        return Vector2{center.x + dx / m * hw, center.y + dy / m * hh};
    };
    int ci = mesh.AddVertex(center, c, MapUV(center, r, uv));
    int prev = -1;
    // Each point after the first closes a triangle with the centre and the point before it, so
    // points must arrive in sweep order.
    auto emit = [&](Vector2 p) {
        int v = mesh.AddVertex(p, c, MapUV(p, r, uv));
        if (prev >= 0) mesh.AddTriangle(ci, prev, v);
        prev = v;
    };
    emit(boundary(a0));
    // Corners the sweep passes, in sweep order.
    float corners[4];
    int n = 0;
    for (float ca : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Distance from the start to the corner along the sweep; the 720 keeps the operand of fmod
        // positive. Clockwise from the top (90), the corner at 45 gives 45 and the one at 315
        // gives 135.
        float rel = std::fmod((ca - a0) * dir + 720.0f, 360.0f);
        // Corners at or beyond either end are left out: a quarter sweep clockwise from the top
        // keeps just the one at distance 45.
        if (!(rel > 0 && rel < sweep)) continue;
        int i = n++;
        // Insertion sort by distance, since the loop visits corners by absolute angle.
        for (; i > 0 && corners[i - 1] > rel; --i) corners[i] = corners[i - 1];
        corners[i] = rel;
    }
    for (int i = 0; i < n; ++i) emit(boundary(a0 + corners[i] * dir));
    emit(boundary(a0 + sweep * dir));
}

}  // namespace engine::ui
