/*
 * Paints filled, outlined and glowing vector shapes and fitted text onto a cairo context, with
 * colour, point and path helpers underneath. Callers pass a path-building function; the drawing
 * function clears the current path, runs the function and paints the result. Cairo keeps the
 * current path outside the state that cairo_save covers, so points stay put when a transform is
 * restored, and a leftover path has to be cleared by hand. Text is measured first to settle its
 * size and squeeze, then drawn line by line.
 */
#include "tools/artgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace artgen {

// Takes 0xRRGGBB and ignores higher bits. 0xff8a1f becomes r = 1.0, g = 138 / 255 = 0.54, b = 31 /
// 255 = 0.12.
Color Hex(unsigned rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}
// t is not clamped, so values outside 0 to 1 go past a or b. Alpha is blended too, which is why
// Lighten and Darken give their target the alpha of c.
Color Mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Lighten(Color c, double t) { return Mix(c, Color{1, 1, 1, c.a}, t); }
Color Darken(Color c, double t) { return Mix(c, Color{0.08, 0.04, 0.12, c.a}, t); }
Color WithAlpha(Color c, double a) { return {c.r, c.g, c.b, a}; }
void SetColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Color TileColor(int colour) {
    switch (colour) {
        case 0: return palette::kBlue;
        case 1: return palette::kYellow;
        case 2: return palette::kRed;
        case 3: return palette::kGreen;
        default: return palette::kGrey;
    }
}

// Runs the path function once and replays a copy for the highlight's bounds and the outline,
// because filling and clipping use up the current path. With a highlight the path needs a non-zero
// width and height, since cairo rejects a scale of zero.
void GlossShape(cairo_t* cr, const PathFn& path, Color base, double top, double bottom, double outline,
                bool highlight) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_path_t* p = cairo_copy_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    Color hi = Lighten(base, 0.35), lo = Darken(base, 0.28);
    cairo_pattern_add_color_stop_rgba(g, 0, hi.r, hi.g, hi.b, hi.a);
    cairo_pattern_add_color_stop_rgba(g, 0.55, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(g, 1, lo.r, lo.g, lo.b, lo.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (highlight) {
        cairo_save(cr);
        cairo_clip(cr);
        double x0, y0, x1, y1;
        cairo_new_path(cr);
        cairo_append_path(cr, p);
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        const double w = x1 - x0, h = y1 - y0;
        cairo_new_path(cr);
        cairo_save(cr);
        // A 100 by 100 shape gets an ellipse centred at (42, 26) with half-axes 34 and 17. The
        // restore before the fill undoes the scale but not the ellipse, whose points are already
        // placed.
        cairo_translate(cr, x0 + w * 0.42, y0 + h * 0.26);
        cairo_scale(cr, w * 0.34, h * 0.17);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45 * base.a);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (outline > 0) {
        cairo_new_path(cr);
        cairo_append_path(cr, p);
        SetColor(cr, WithAlpha(palette::kInk, base.a));
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_path_destroy(p);
    cairo_restore(cr);
}

void FlatShape(cairo_t* cr, const PathFn& path, Color fill, double outline) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    SetColor(cr, fill);
    cairo_fill_preserve(cr);
    if (outline > 0) {
        SetColor(cr, WithAlpha(palette::kInk, fill.a));
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // Without an outline the filled path is still current here, and cairo_restore would not remove
    // it.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Strokes run from widest to narrowest and pile up towards the path. With radius 16 and an opaque
// colour the first is 32 px wide at alpha 0.044, the last 5.3 px at 0.19. They spread inwards too,
// so the body has to be drawn afterwards.
void Glow(cairo_t* cr, const PathFn& path, Color c, double radius) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        cairo_new_path(cr);
        path(cr);
        const double t = static_cast<double>(i) / steps;
        SetColor(cr, WithAlpha(c, c.a * 0.22 * (1.0 - t * 0.8)));
        cairo_set_line_width(cr, radius * 2 * t);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the corner to half the shorter side, so arcs cannot overlap: 14 wide with r = 7 ends
    // in half circles.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// r is the length cut off along both edges of a corner, not an arc radius. Fewer than three points
// add nothing to the path.
void RoundedPolygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, double r) {
    const size_t n = pts.size();
    if (n < 3) return;
    auto corner = [&](size_t i, double& ax, double& ay, double& bx, double& by) {
        const auto& p = pts[i];
        const auto& a = pts[(i + n - 1) % n];
        const auto& b = pts[(i + 1) % n];
        const double la = std::hypot(a.first - p.first, a.second - p.second);
        const double lb = std::hypot(b.first - p.first, b.second - p.second);
        // A cut stops at the middle of its edge, so cuts from both ends cannot cross: r = 30 on an
        // edge of 40 gives 0.75, limited to 0.5.
        const double ta = std::min(0.5, r / la), tb = std::min(0.5, r / lb);
        ax = p.first + (a.first - p.first) * ta;
        ay = p.second + (a.second - p.second) * ta;
        bx = p.first + (b.first - p.first) * tb;
        by = p.second + (b.second - p.second) * tb;
    };
    // Starts where corner 0 ends and visits that corner last, so the final curve lands on the
    // starting point.
    double ax, ay, bx, by;
    corner(0, ax, ay, bx, by);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, bx, by);
    for (size_t k = 1; k <= n; ++k) {
        const size_t i = k % n;
        corner(i, ax, ay, bx, by);
        cairo_line_to(cr, ax, ay);
        const auto& p = pts[i];
        // Controls at 2/3 toward the vertex approximate a circular fillet.
        cairo_curve_to(cr, ax + (p.first - ax) * 0.66, ay + (p.second - ay) * 0.66, bx + (p.first - bx) * 0.66,
                       by + (p.second - by) * 0.66, bx, by);
    }
    cairo_close_path(cr);
}

void CirclePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void RaysPath(cairo_t* cr, double radius, int rays, double width) {
    for (int i = 0; i < rays; ++i) {
        const double a = i * (2 * M_PI) / rays;
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, radius, a, a + width);
        cairo_close_path(cr);
    }
}

// Alternates outer and inner vertices: five points give ten vertices 36 degrees apart. Y grows
// downwards, so a rotation of -90 puts the first tip at the top. Earlier contents of out are
// dropped.
void StarPoints(std::vector<std::pair<double, double>>& out, double cx, double cy, int points, double outer,
                double inner, double rotationDeg) {
    out.clear();
    for (int i = 0; i < points * 2; ++i) {
        const double a = (rotationDeg + 180.0 * i / points) * M_PI / 180.0;
        const double r = (i % 2 == 0) ? outer : inner;
        out.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
}

void RegularPolygonPoints(std::vector<std::pair<double, double>>& out, double cx, double cy, int sides,
                          double radius, double rotationDeg) {
    out.clear();
    for (int i = 0; i < sides; ++i) {
        const double a = (rotationDeg + 360.0 * i / sides) * M_PI / 180.0;
        out.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
}

// Builds the path twice, as cairo_stroke uses it up, so the function must give the same path both
// times. Width 14 with outline 5 lays 24 px of ink first, and 5 px stay visible on either side of
// the fill.
void InkStroke(cairo_t* cr, const PathFn& path, Color fill, double width, double outline) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (outline > 0) {
        cairo_new_path(cr);
        path(cr);
        SetColor(cr, WithAlpha(palette::kInk, fill.a));
        cairo_set_line_width(cr, width + 2 * outline);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    path(cr);
    SetColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

const char* DisplayFont() { return "League Spartan"; }

static void SelectFont(cairo_t* cr, const char* family, double size) {
    cairo_select_font_face(cr, family ? family : DisplayFont(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, std::string_view text, double size, const char* family) {
    cairo_save(cr);
    SelectFont(cr, family, size);
    const std::string s(text);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_restore(cr);
    return ext.x_advance;
}

namespace {

// Draws one line centred on (cx, cy) at `size`, with an outline `outline` px
// wide outside the glyphs, squeezed horizontally by `squeeze`.
void DrawTextLine(cairo_t* cr, const std::string& s, double cx, double cy, double size, double outline, double squeeze,
                  const TextStyle& st) {
    cairo_save(cr);
    SelectFont(cr, st.family, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // Centre on the cap height so mixed-case and accented texts sit alike.
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "H", &cap);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, squeeze, 1.0);
    // y_bearing is negative above the baseline. A cap height of 70 puts the baseline at +35 and
    // the tops at -35, which centres capitals on the origin.
    const double x = -ext.x_advance / 2, y = -cap.y_bearing / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    cairo_path_t* glyphs = cairo_copy_path(cr);
    cairo_restore(cr);
    // Strokes are laid in unsqueezed space so the rim keeps its width.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Doubled because the stroke is centred on the glyph edge and the fill then covers its inner
    // half.
    cairo_set_line_width(cr, outline * 2);
    // Repeats the transform the glyphs were copied under and drops it before the stroke, so the
    // squeeze shapes the letters but not the line.
    auto glyphPath = [&](double dy) {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy + dy);
        cairo_scale(cr, squeeze, 1.0);
        cairo_append_path(cr, glyphs);
        cairo_restore(cr);
    };
    if (st.shadow) {
        glyphPath(outline * 0.9);
        SetColor(cr, WithAlpha(palette::kInk, 0.55));
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    glyphPath(0);
    SetColor(cr, palette::kInk);
    cairo_stroke_preserve(cr);
    const double top = cy + y + cap.y_bearing, base = cy + y;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, base);
    cairo_pattern_add_color_stop_rgba(g, 0, st.top.r, st.top.g, st.top.b, st.top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, st.bottom.r, st.bottom.g, st.bottom.b, st.bottom.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_path_destroy(glyphs);
    cairo_restore(cr);
}

constexpr double kLineGap = 0.42;  // between lines of fitted text, in cap heights

double CapHeight(cairo_t* cr, double size, const char* family) {
    cairo_save(cr);
    SelectFont(cr, family, size);
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "H", &cap);
    cairo_restore(cr);
    return -cap.y_bearing;
}

}  // namespace

// A text 300 wide against maxWidth 200 goes from size 48 to 32, and its rim from 10 to 6.7. The
// rim is not counted in the width. st.size must not be zero, because the rim is scaled by size /
// st.size.
void OutlinedText(cairo_t* cr, std::string_view text, double cx, double cy, double maxWidth, const TextStyle& st) {
    const std::string s(text);
    double size = st.size;
    const double w = TextWidth(cr, text, size, st.family);
    if (w > maxWidth && w > 0) size *= maxWidth / w;
    DrawTextLine(cr, s, cx, cy, size, st.outline * size / st.size, 1.0, st);
}

namespace {

struct TextFit {
    double size = 0, squeeze = 1, cap = 0;
};

// Settles one size and squeeze shared by the lines, first from the height, then from the widest
// line. An empty list gives a cap height of 0.
TextFit FitLines(cairo_t* cr, const std::vector<std::string>& lines, double boxW, double capH, const TextStyle& st,
                 double minSqueeze) {
    TextFit fit;
    if (lines.empty()) return fit;
    const double n = static_cast<double>(lines.size());
    // The caps and the gaps between them fill capH: two lines in 121 px get 121 / 2.42 = 50 each.
    const double lineCap = capH / (n + kLineGap * (n - 1));
    fit.size = lineCap / std::max(1e-6, CapHeight(cr, 100, st.family) / 100);
    double widest = 0;
    for (const auto& l : lines) widest = std::max(widest, TextWidth(cr, l, fit.size, st.family));
    // The rim sits outside the glyphs: leave room for it on both sides.
    const double room = std::max(1.0, boxW - 2 * st.outline);
    // With room 180 and a widest line of 240, the squeeze of 0.75 is held at 0.86. The line is
    // still 206.4 wide, so the next step scales the size by 180 / 206.4 = 0.87.
    if (widest > room) fit.squeeze = std::max(minSqueeze, room / widest);
    if (widest * fit.squeeze > room) fit.size *= room / (widest * fit.squeeze);
    fit.cap = CapHeight(cr, fit.size, st.family);
    return fit;
}

}  // namespace

double FittedCap(cairo_t* cr, const std::vector<std::string>& lines, double boxW, double capH, const TextStyle& st,
                 double minSqueeze) {
    return FitLines(cr, lines, boxW, capH, st, minSqueeze).cap;
}

double FittedText(cairo_t* cr, const std::vector<std::string>& lines, double cx, double cy, double boxW, double capH,
                  const TextStyle& st, double minSqueeze) {
    const TextFit fit = FitLines(cr, lines, boxW, capH, st, minSqueeze);
    const double n = static_cast<double>(lines.size());
    // Centres the block on cy: two lines with cap height 50 sit 71 apart, at -35.5 and +35.5, and
    // cover 121 px together.
    const double pitch = fit.cap * (1 + kLineGap);
    for (size_t i = 0; i < lines.size(); ++i)
        DrawTextLine(cr, lines[i], cx, cy + (static_cast<double>(i) - (n - 1) / 2) * pitch, fit.size, st.outline,
                     fit.squeeze, st);
    return fit.cap;
}

// Scrambles the 32-bit state and returns its low 24 bits as a fraction below 1. A seed repeats its
// sequence, so the order of calls is part of the picture. A state of zero would stay zero; seed 0
// starts at 1.
double Rng::Next() {
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return (m_State & 0xffffff) / static_cast<double>(0x1000000);
}

// Draws two plates of equal size, the darker one 8 px lower. For h = 60 they span 11 to 57 and 3
// to 49, leaving an 8 px lip. The 3 px inset holds the 2.5 px of outline that falls outside the
// plate.
void ButtonFace(cairo_t* cr, double w, double h, Color c, double r) {
    const double lip = 8;
    FlatShape(cr, [&](cairo_t* cc) { RoundRectPath(cc, 3, 3 + lip, w - 6, h - 6 - lip, r); }, Darken(c, 0.35));
    GlossShape(cr, [&](cairo_t* cc) { RoundRectPath(cc, 3, 3, w - 6, h - 6 - lip, r); }, c, 3, h - lip);
}

}  // namespace artgen
