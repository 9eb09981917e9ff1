// Board elements of the five worlds, powerups, chain lines and the tutorial hand.
//
// Colour identity is doubled by shape so the board stays playable without
// telling the colours apart: blue circle, yellow diamond, red triangle,
// green star. Each world keeps the shapes and changes the material inside.

#include <cmath>

#include "tools/artgen/ArtNames.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sprites.h"

namespace artgen {

namespace {

constexpr int kElementPx = 112;  // 0.56 world units at 200 px per unit
constexpr double kElementR = 46;

using Pts = std::vector<std::pair<double, double>>;

// Colour 0 and unknown ids give no points; ElementShapePath draws the circle itself. The
// triangle's centre is lowered by 0.2 R, which puts its tip at 0.2 - 1.26 = -1.06 R and its base
// at 0.2 + 0.63 = 0.83 R.
Pts ShapePoints(int colour, double R) {
    Pts p;
    switch (colour) {
        case 1:
            p = {{0, -R * 1.12}, {R * 1.12, 0}, {0, R * 1.12}, {-R * 1.12, 0}};
            break;
        case 2:
            RegularPolygonPoints(p, 0, R * 0.2, 3, R * 1.26, -90);
            break;
        case 3:
            StarPoints(p, 0, R * 0.06, 5, R * 1.2, R * 0.64, -90);
            break;
        default:
            break;
    }
    return p;
}

// These are cut lengths along the edges, as RoundedPolygonPath takes them. Beyond half an edge
// they would be limited; the star's edges are about 0.78 R long, so 0.16 R has its full effect.
double CornerRadius(int colour, double R) {
    switch (colour) {
        case 1: return R * 0.22;
        case 2: return R * 0.26;
        case 3: return R * 0.16;
        default: return 0;
    }
}

// Motif box: the largest comfortable area inside each shape, for inner art.
double InnerScale(int colour) {
    switch (colour) {
        case 2: return 0.62;
        case 3: return 0.66;
        case 1: return 0.74;
        default: return 0.86;
    }
}
// Moves inner art down towards the wide part of the triangle, 11 px at R = 46, and by 3.7 px for
// the star.
double InnerOffsetY(int colour, double R) { return colour == 2 ? R * 0.24 : (colour == 3 ? R * 0.08 : 0); }

// Joins four tips with curves whose two control points coincide near the centre, which pulls the
// sides inwards. It clears the current path, so callers must have finished with theirs.
void DrawSparkle(cairo_t* cr, double x, double y, double r, Color c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -r);
    cairo_curve_to(cr, r * 0.15, -r * 0.15, r * 0.15, -r * 0.15, r, 0);
    cairo_curve_to(cr, r * 0.15, r * 0.15, r * 0.15, r * 0.15, 0, r);
    cairo_curve_to(cr, -r * 0.15, r * 0.15, -r * 0.15, r * 0.15, -r, 0);
    cairo_curve_to(cr, -r * 0.15, -r * 0.15, -r * 0.15, -r * 0.15, 0, -r);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// World 0, the arena: glossy toy with a luchador mask's eyes.
void MotifArena(cairo_t* cr, double R, int colour, int variant, Color base) {
    // Variant 0 looks straight ahead, 1 moves both pupils to the right and 2 narrows the eyes to
    // slits without pupils. The stripe starts above the shape, at -1.4 R, and relies on the clip
    // set by DrawElement to trim it.
    const double s = InnerScale(colour) * R, oy = InnerOffsetY(colour, R);
    // A lighter stripe down the middle, like the seam of a mask.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -s * 0.16, -R * 1.4);
    cairo_line_to(cr, s * 0.16, -R * 1.4);
    cairo_line_to(cr, s * 0.06, oy - s * 0.2);
    cairo_line_to(cr, -s * 0.06, oy - s * 0.2);
    cairo_close_path(cr);
    SetColor(cr, WithAlpha(Lighten(base, 0.5), 0.8));
    cairo_fill(cr);
    cairo_restore(cr);
    for (int side = -1; side <= 1; side += 2) {
        const double ex = side * s * 0.42, ey = oy + s * 0.08;
        // Dark eye patch, then the white eye.
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_rotate(cr, side * 0.35);
        cairo_scale(cr, s * 0.36, s * 0.27);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, Darken(base, 0.45));
        cairo_fill(cr);
        // The ellipse is built under a rotation and an uneven scale, both undone before the
        // stroke, so the ink line has the same width all round.
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_rotate(cr, side * 0.35);
        cairo_scale(cr, s * 0.25, variant == 2 ? s * 0.05 : s * 0.17);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, palette::kWhite);
        cairo_fill_preserve(cr);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, kOutline * 0.6);
        cairo_stroke(cr);
        if (variant != 2) {
            const double px = ex + (variant == 1 ? s * 0.1 : 0) + side * s * 0.02;
            CirclePath(cr, px, ey + s * 0.02, s * 0.09);
            SetColor(cr, palette::kInk);
            cairo_fill(cr);
            CirclePath(cr, px - s * 0.03, ey - s * 0.03, s * 0.03);
            SetColor(cr, palette::kWhite);
            cairo_fill(cr);
        }
    }
}

// World 1, the swamp: wobbly jelly full of bubbles.
void MotifSlime(cairo_t* cr, double R, int colour, int variant, Color base) {
    // cairo_paint covers the whole clip, so the clip set by DrawElement is what keeps this sheen
    // inside the shape. It is brightest up and to the left and fades out at 1.3 R, where the
    // body's own gradient shows.
    cairo_pattern_t* g = cairo_pattern_create_radial(-R * 0.3, -R * 0.35, R * 0.1, 0, 0, R * 1.3);
    Color c0 = Lighten(base, 0.55), c1 = WithAlpha(base, 0.2);
    cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, c1.r, c1.g, c1.b, 0.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // The seed depends on colour and variant alone, so a sprite comes out the same on every run
    // while its variants differ. Adding or reordering random calls would move the bubbles that
    // follow.
    Rng rng(static_cast<unsigned>(colour * 31 + variant * 7 + 3));
    const double s = InnerScale(colour) * R, oy = InnerOffsetY(colour, R);
    for (int i = 0; i < 5; ++i) {
        const double bx = rng.Range(-s * 0.7, s * 0.7), by = oy + rng.Range(-s * 0.4, s * 0.75);
        const double br = rng.Range(s * 0.08, s * 0.17);
        CirclePath(cr, bx, by, br);
        SetColor(cr, WithAlpha(Lighten(base, 0.7), 0.55));
        cairo_fill_preserve(cr);
        SetColor(cr, WithAlpha(Darken(base, 0.3), 0.6));
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        CirclePath(cr, bx - br * 0.35, by - br * 0.35, br * 0.3);
        SetColor(cr, WithAlpha(palette::kWhite, 0.9));
        cairo_fill(cr);
    }
}

// World 2, the fiesta: pinata bands with zig-zag edges.
void MotifFiesta(cairo_t* cr, double R, int colour, int variant, Color base) {
    const double band = R * 0.42;
    // Moves the bands up by a third of their height per variant: 0, 0.14 R, 0.28 R.
    const double phase = variant * band / 3;
    for (int i = -4; i < 5; ++i) {
        // Keeps i = -3, -1, 1 and 3, so light bands alternate with the body's own colour.
        if ((i & 1) == 0) continue;
        const double y0 = i * band - phase;
        cairo_new_path(cr);
        cairo_move_to(cr, -R * 1.5, y0);
        // Runs from -1.5 R to 1.5 R in steps of 0.25 R, then back along the lower edge. Both edges
        // take their zig-zag from the parity of k, so they are parallel and the band keeps one
        // height.
        for (int k = 0; k <= 12; ++k) cairo_line_to(cr, -R * 1.5 + k * R * 0.25, y0 + ((k & 1) ? -band * 0.2 : band * 0.2));
        for (int k = 12; k >= 0; --k)
            cairo_line_to(cr, -R * 1.5 + k * R * 0.25, y0 + band + ((k & 1) ? -band * 0.2 : band * 0.2));
        cairo_close_path(cr);
        SetColor(cr, Lighten(base, 0.5));
        cairo_fill(cr);
    }
    // Paper-cut dots along the dark bands.
    Rng rng(static_cast<unsigned>(colour * 13 + variant * 5 + 1));
    for (int i = 0; i < 6; ++i) {
        const double x = rng.Range(-R * 0.7, R * 0.7), y = rng.Range(-R * 0.8, R * 0.8) + InnerOffsetY(colour, R);
        CirclePath(cr, x, y, R * 0.07);
        SetColor(cr, WithAlpha(palette::kWhite, 0.9));
        cairo_fill(cr);
    }
}

// World 3, the temple: carved stone with a glyph.
void MotifStone(cairo_t* cr, double R, int colour, int variant, Color base) {
    // Specks spread out to 1.2 R and rely on the clip. Each takes four random numbers in turn: x,
    // y, radius, and light or dark.
    Rng rng(static_cast<unsigned>(colour * 17 + variant * 3 + 11));
    for (int i = 0; i < 40; ++i) {
        const double x = rng.Range(-R * 1.2, R * 1.2), y = rng.Range(-R * 1.2, R * 1.2);
        CirclePath(cr, x, y, rng.Range(0.8, 2.2));
        SetColor(cr, rng.Next() < 0.5 ? WithAlpha(Darken(base, 0.5), 0.35) : WithAlpha(Lighten(base, 0.6), 0.35));
        cairo_fill(cr);
    }
    // Carved inner shape: dark groove with a lit lower lip.
    const double k = 0.62;
    // Shrinks the shape about the motif centre oy = InnerOffsetY, where a point y goes to k * y +
    // oy * (1 - k). For the triangle at R = 46 the shift is 11 * 0.38 = 4.2 px; without it the
    // groove would sit too close to the tip.
    cairo_save(cr);
    cairo_translate(cr, 0, InnerOffsetY(colour, R) * (1 - k));
    cairo_new_path(cr);
    ElementShapePath(cr, colour, R * k);
    cairo_restore(cr);
    // The first stroke uses up the path, so the second needs this copy. It is taken after the
    // restore and already contains the shift.
    cairo_path_t* inner = cairo_copy_path(cr);
    SetColor(cr, WithAlpha(Lighten(base, 0.45), 0.9));
    cairo_set_line_width(cr, 4);
    cairo_save(cr);
    cairo_translate(cr, 1.5, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, inner);
    SetColor(cr, WithAlpha(Darken(base, 0.55), 0.85));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_path_destroy(inner);
    // Spiral glyph; the variants turn it.
    cairo_save(cr);
    cairo_translate(cr, 0, InnerOffsetY(colour, R));
    // 2.1 radians is about a third of a turn, so the three variants are spaced almost evenly.
    cairo_rotate(cr, variant * 2.1);
    cairo_new_path(cr);
    const double s = InnerScale(colour) * R * 0.5;
    for (int i = 0; i <= 60; ++i) {
        // The radius grows from 0.12 s to s while the angle covers 3.4 pi, which is 1.7 turns.
        const double t = i / 60.0, a = t * 3.4 * M_PI, r = s * (0.12 + 0.88 * t);
        if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, WithAlpha(Darken(base, 0.55), 0.9));
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// World 4, the cosmos: dark glassy core, neon rim, twinkling stars.
void MotifCosmos(cairo_t* cr, double R, int colour, int variant, Color base) {
    const Color night = Hex(0x1a0e3a);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, InnerOffsetY(colour, R), R * 0.1, 0, 0, R * 1.2);
    // Keep the core in the tile's own hue: the colour must still read first.
    Color c0 = Lighten(base, 0.2), c1 = Mix(base, night, 0.38);
    // Both stops are opaque, so this paint replaces the body gradient laid down by DrawElement.
    cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, c1.r, c1.g, c1.b, 1);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Neon rim: the shape's own edge, bright and thick inside.
    cairo_new_path(cr);
    ElementShapePath(cr, colour, R);
    SetColor(cr, Lighten(base, 0.15));
    // Half of this stroke falls outside the clip and 8 px remain inside; the ink outline that
    // DrawElement adds later covers 2.5 px of those.
    cairo_set_line_width(cr, 16);
    cairo_stroke(cr);
    cairo_new_path(cr);
    ElementShapePath(cr, colour, R);
    SetColor(cr, WithAlpha(Lighten(base, 0.7), 0.9));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // A night-sky window inside the bright body: the body still carries the colour.
    const double k = 0.56, oy = InnerOffsetY(colour, R) * (1 - k);
    cairo_save(cr);
    cairo_translate(cr, 0, oy);
    cairo_new_path(cr);
    ElementShapePath(cr, colour, R * k);
    cairo_restore(cr);
    // Kept for clipping the stars, since the stroke below uses up the path.
    cairo_path_t* window = cairo_copy_path(cr);
    cairo_pattern_t* sky = cairo_pattern_create_radial(0, 0, 1, 0, 0, R * 0.7);
    const Color s0 = Mix(base, night, 0.55), s1 = Mix(base, night, 0.85);
    cairo_pattern_add_color_stop_rgb(sky, 0, s0.r, s0.g, s0.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, s1.r, s1.g, s1.b);
    cairo_set_source(cr, sky);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    SetColor(cr, WithAlpha(Lighten(base, 0.75), 0.95));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, window);
    // Narrows the body's clip to the window, so sparkles near its edge are cut there. The restore
    // below brings the body's clip back.
    cairo_clip(cr);
    Rng rng(static_cast<unsigned>(colour * 19 + variant * 23 + 5));
    const double s = InnerScale(colour) * R * k;
    for (int i = 0; i < 5; ++i) {
        const double x = rng.Range(-s * 0.8, s * 0.8), y = InnerOffsetY(colour, R) + rng.Range(-s * 0.7, s * 0.7);
        DrawSparkle(cr, x, y, rng.Range(2.5, i == 0 ? 9 : 5), WithAlpha(palette::kWhite, 0.95));
    }
    cairo_restore(cr);
    cairo_path_destroy(window);
}

}  // namespace

// Adds a colour's shape, centred on the origin, to the current path without clearing it.
// DrawElement fills, clips and outlines the body through this function, so a change here moves
// them together. Ids outside 0 to 3 add nothing.
void ElementShapePath(cairo_t* cr, int colour, double R) {
    if (colour == 0) {
        CirclePath(cr, 0, 0, R * 1.0);
        return;
    }
    RoundedPolygonPath(cr, ShapePoints(colour, R), CornerRadius(colour, R));
}

// Layers an element from back to front: halo, drips, body, motif, shade, highlight, ink outline
// and whitening. It is centred on the origin, so callers translate first. The group collects the
// layers and look.alpha is applied once at the end; fading them one by one would let lower layers
// show through upper ones.
void DrawElement(cairo_t* cr, double R, int world, int colour, int variant, const ElementLook& look) {
    Color base = TileColor(colour);
    if (look.selected) base = Lighten(base, 0.12);
    const PathFn path = [&](cairo_t* c) { ElementShapePath(c, colour, R); };
    cairo_save(cr);
    cairo_scale(cr, look.scale, look.scale);
    cairo_push_group(cr);
    if (look.selected) {
        // A solid halo just outside the outline: selection must read at a glance.
        Glow(cr, path, palette::kWhite, 16);
        cairo_new_path(cr);
        path(cr);
        SetColor(cr, palette::kWhite);
        // 19 px puts 9.5 px outside the edge. The ink outline drawn later covers 2.5 px of that,
        // leaving 7 px of white.
        cairo_set_line_width(cr, kOutline + 14);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }

    // Slime drips from the bottom edge; drawn under the body so one outline wraps both.
    Pts drips;
    if (world == 1) {
        Rng rng(static_cast<unsigned>(colour * 11 + variant));
        double x0, y0, x1, y1;
        cairo_new_path(cr);
        path(cr);
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        cairo_new_path(cr);
        // The diamond and the star hang their drip in the middle; the circle and the triangle move
        // it sideways by up to 0.4 R, 18.4 px at R = 46.
        const double dx = (colour == 1 || colour == 3) ? 0 : rng.Range(-R * 0.4, R * 0.4);
        drips.push_back({dx, y1 - 2});
    }
    // Adds nothing when there are no drips, so the whitening step can call it for any world. A
    // drip starts 10 px above its anchor, which tucks its top under the circle's edge.
    auto dripPath = [&](cairo_t* c) {
        for (auto [dx, dy] : drips) {
            cairo_new_sub_path(c);
            cairo_move_to(c, dx - 9, dy - 10);
            cairo_curve_to(c, dx - 9, dy + 6, dx - 7, dy + 12, dx, dy + 12);
            cairo_curve_to(c, dx + 7, dy + 12, dx + 9, dy + 6, dx + 9, dy - 10);
            cairo_close_path(c);
        }
    };
    if (!drips.empty()) {
        cairo_new_path(cr);
        dripPath(cr);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, kOutline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        SetColor(cr, Darken(base, 0.1));
        cairo_fill(cr);
    }

    // Body: gradient fill, then the world's material clipped inside it.
    cairo_new_path(cr);
    path(cr);
    double top, bottom, l, r;
    // The shape's own bounds place the body gradient, the shade and the highlight, so these follow
    // the different heights of the colours.
    cairo_path_extents(cr, &l, &top, &r, &bottom);
    cairo_new_path(cr);
    // Outline and highlight are switched off here because the motif would be painted over them;
    // both come further down.
    GlossShape(cr, path, world == 3 ? Darken(base, 0.05) : base, top, bottom, 0, false);
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    // Motifs draw past the shape or paint the whole surface, and depend on this clip.
    cairo_clip(cr);
    switch (world) {
        case 0: MotifArena(cr, R, colour, variant, base); break;
        case 1: MotifSlime(cr, R, colour, variant, base); break;
        case 2: MotifFiesta(cr, R, colour, variant, base); break;
        case 3: MotifStone(cr, R, colour, variant, base); break;
        default: MotifCosmos(cr, R, colour, variant, base); break;
    }
    // Shared gloss highlight (matte for stone), and a soft shade at the bottom.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(shade, 0.6, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.05, 0, 0.1, 0.28);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    if (world != 3) {
        // For the circle at R = 46 the ellipse is centred at (-11, -23.9) with half-axes 20.2 and
        // 9.2.
        const double hx = (l + r) / 2 - (r - l) * 0.12, hy = top + (bottom - top) * 0.24;
        cairo_save(cr);
        cairo_translate(cr, hx, hy);
        cairo_rotate(cr, -0.35);
        cairo_scale(cr, (r - l) * 0.22, (bottom - top) * 0.1);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, WithAlpha(palette::kWhite, world == 4 ? 0.35 : 0.6));
        cairo_fill(cr);
    }
    // The clip has to go before the outline is drawn, or the outline's outer half would be cut
    // away.
    cairo_restore(cr);
    // Outline over everything, the same width as every other sprite.
    cairo_new_path(cr);
    path(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Lays white over the ink and the drips as well as the body, so the whole silhouette pales.
    if (look.whiten > 0) {
        cairo_new_path(cr);
        path(cr);
        dripPath(cr);
        SetColor(cr, WithAlpha(palette::kWhite, look.whiten));
        cairo_set_line_width(cr, kOutline);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, look.alpha);
    cairo_restore(cr);
}

namespace {

// Powerup symbols, in ink with a white core.
void ArrowPath(cairo_t* cr, double len, double head) {
    // A line with a head at both ends, reaching len either way from the origin. It does not clear
    // the path, so DrawPowerup can add a second, turned copy to make a cross.
    cairo_move_to(cr, -len, 0);
    cairo_line_to(cr, len, 0);
    cairo_move_to(cr, len - head, -head);
    cairo_line_to(cr, len, 0);
    cairo_line_to(cr, len - head, head);
    cairo_move_to(cr, -len + head, -head);
    cairo_line_to(cr, -len, 0);
    cairo_line_to(cr, -len + head, head);
}

void DrawRainbowRim(cairo_t* cr, double R, double width, double turn) {
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        // The extra 0.02 radians overlaps neighbouring segments and hides the seams between them.
        const double a0 = 2 * M_PI * i / n + turn, a1 = 2 * M_PI * (i + 1) / n + turn + 0.02;
        const double hue = static_cast<double>(i) / n;
        // Six-stop hue wheel in the tile palette's warmth.
        const Color wheel[6] = {palette::kRed, palette::kOrange, palette::kYellow, palette::kGreen, palette::kBlue,
                                palette::kPurple};
        // Segment 5 has hue 5 / 24, so hp = 1.25 and its colour is a quarter of the way from
        // orange to yellow. The last segment, at 5.75, wraps from purple back to red.
        const double hp = hue * 6;
        const int k = static_cast<int>(hp) % 6;
        const Color c = Mix(wheel[k], wheel[(k + 1) % 6], hp - std::floor(hp));
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, R, a0, a1);
        SetColor(cr, c);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
}

}  // namespace

// Draws a token centred on the origin, from back to front: glow, rays, ink ring, rainbow, face and
// symbol. Type 0 is a horizontal arrow, 1 a vertical one, 2 both, and other values give the bomb.
// The current path has to be empty on entry, because the ink ring is added without clearing it.
void DrawPowerup(cairo_t* cr, double R, int type, int frame, bool selected, bool live) {
    const double pulse = std::sin(frame * M_PI / 2);  // 0, 1, 0, -1
    cairo_save(cr);
    if (selected) Glow(cr, [&](cairo_t* c) { CirclePath(c, 0, 0, R); }, palette::kWhite, 14);
    if (live) {
        // Rays behind the token, turning with the frames.
        cairo_save(cr);
        cairo_rotate(cr, frame * M_PI / 12);
        for (int i = 0; i < 12; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_arc(cr, 0, 0, R * 1.25, i * M_PI / 6, i * M_PI / 6 + M_PI / 14);
            cairo_close_path(cr);
            SetColor(cr, WithAlpha(frame % 2 ? palette::kWhite : palette::kGold, 0.85));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // Token: cream disc inside a rainbow ring, so it reads as "any colour".
    CirclePath(cr, 0, 0, R);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, kOutline * 2);
    // The ink reaches 5 px to either side of R. The rainbow, 12 px wide around R - 6, covers the
    // inner part, and the face starts at the rainbow's inner edge, R - 12.
    cairo_stroke(cr);
    DrawRainbowRim(cr, R - 6, 12, frame * M_PI / 8);
    const Color face = live ? (frame % 2 ? palette::kWhite : Hex(0xfff2a8)) : palette::kCream;
    GlossShape(cr, [&](cairo_t* c) { CirclePath(c, 0, 0, R - 12); }, face, -R, R, kOutline * 0.6);

    // Frames 0 to 3 add 0, 3, 0, 3 px when live, and 0, 2, 0, -2 px otherwise.
    const double grow = live ? 3 * (frame % 2) : 2 * pulse;
    const double len = R * 0.52 + grow, head = R * 0.22;
    cairo_save(cr);
    switch (type) {
        case 0:
            InkStroke(cr, [&](cairo_t* c) { ArrowPath(c, len, head); }, palette::kRed, 7);
            break;
        case 1:
            cairo_rotate(cr, M_PI / 2);
            InkStroke(cr, [&](cairo_t* c) { ArrowPath(c, len, head); }, palette::kBlue, 7);
            break;
        case 2:
            InkStroke(cr, [&](cairo_t* c) {
                ArrowPath(c, len, head);
                // InkStroke runs this function twice, so the quarter turn is undone inside it;
                // otherwise the second run would start from a turned axis.
                cairo_save(c);
                cairo_rotate(c, M_PI / 2);
                ArrowPath(c, len, head);
                cairo_restore(c);
            }, palette::kPurple, 7);
            break;
        default: {
            // Radial: a round bomb with a lit fuse.
            const double br = R * 0.36 + grow * 0.5;
            GlossShape(cr, [&](cairo_t* c) { CirclePath(c, 0, R * 0.08, br); }, Hex(0x3a3450), -br, br);
            InkStroke(cr, [&](cairo_t* c) {
                cairo_move_to(c, br * 0.5, -br * 0.6);
                cairo_curve_to(c, br * 0.8, -br * 1.1, br * 1.1, -br * 1.0, br * 1.2, -br * 1.35);
            }, Hex(0xc99a5b), 4);
            // Sits just past the end of the fuse at (1.2 br, -1.35 br) and flickers between radius
            // 9 and 12.
            DrawSparkle(cr, br * 1.25, -br * 1.45, 9 + 3 * (frame % 2), palette::kYellow);
            break;
        }
    }
    cairo_restore(cr);
    cairo_restore(cr);
}

namespace {

// Destroy frames: a white pop, then the shape bursts into wedges that fly out.
void DrawBurst(cairo_t* cr, int frame, const std::function<void(cairo_t*)>& drawWhole, Color tint) {
    // Elements come in at 0.9 of their full size to leave room for this scale: the diamond's tip
    // is at most 46 * 0.9 * 1.12 * 1.14 = 52.9 px out, plus 2.9 px of outline, under the 56 px
    // available.
    if (frame == 0) {
        cairo_save(cr);
        cairo_scale(cr, 1.14, 1.14);
        drawWhole(cr);
        cairo_restore(cr);
        return;
    }
    // Each wedge redraws the shape as vectors at its own turn and scale, so the
    // pieces keep antialiased edges at the sprite's pixel size (a resampled
    // copy would blur or step them).
    const int pieces = 6;
    const double fly = frame == 1 ? 6 : frame == 2 ? 18 : 30;
    const double alpha = frame == 1 ? 1.0 : frame == 2 ? 0.8 : 0.4;
    const double shrink = frame == 1 ? 1.0 : frame == 2 ? 0.85 : 0.65;
    for (int i = 0; i < pieces; ++i) {
        // Piece 0 spans 0.3 to 1.35 radians with its middle at 0.82, so in frame 2 it flies 18 px
        // along that line, by (12.2, 13.2).
        const double a0 = 2 * M_PI * i / pieces + 0.3, a1 = 2 * M_PI * (i + 1) / pieces + 0.3;
        const double am = (a0 + a1) / 2;
        cairo_save(cr);
        cairo_translate(cr, std::cos(am) * fly, std::sin(am) * fly);
        cairo_rotate(cr, (i % 2 ? 1 : -1) * 0.15 * frame);
        cairo_scale(cr, shrink, shrink);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        // The wedge is built after the transform, so it travels, turns and shrinks with its piece.
        // Radius 80 lies beyond the shapes drawn here, which are therefore cut along the straight
        // sides and not by the arc.
        cairo_arc(cr, 0, 0, 80, a0, a1);
        cairo_close_path(cr);
        cairo_clip(cr);
        // The group fades the piece as a whole; DrawPowerup paints its layers straight onto the
        // context, so they would otherwise show through one another.
        cairo_push_group(cr);
        drawWhole(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    // A ring of sparkles in the colour.
    const double rr = 20 + frame * 12;
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + frame * 0.4;
        DrawSparkle(cr, std::cos(a) * rr, std::sin(a) * rr, frame == 3 ? 4 : 7,
                    WithAlpha(i % 2 ? palette::kWhite : Lighten(tint, 0.3), frame == 3 ? 0.5 : 0.95));
    }
}

// Uses fixed coordinates in the 120 by 140 sprite that AddBoardSprites sets up. The ink is stroked
// at double width before the fill, which then covers its inner half and the lines where fingers
// and palm overlap.
void DrawHand(cairo_t* cr) {
    // Glove pointing up; the fingertip is the sprite's pivot.
    auto gloveShape = [](cairo_t* c) {
        RoundRectPath(c, 26, 56, 66, 58, 22);            // palm
        RoundRectPath(c, 36, 8, 24, 70, 12);             // index finger
        RoundRectPath(c, 58, 44, 20, 34, 10);            // middle knuckle
        RoundRectPath(c, 74, 50, 18, 30, 9);             // ring knuckle
        cairo_new_sub_path(c);                           // thumb
        cairo_move_to(c, 30, 78);
        cairo_curve_to(c, 10, 70, 4, 90, 16, 100);
        cairo_curve_to(c, 22, 106, 32, 100, 34, 94);
        cairo_close_path(c);
    };
    cairo_save(cr);
    cairo_new_path(cr);
    gloveShape(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, kOutline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 100, 120);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.82, 0.84, 0.92);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Finger creases.
    SetColor(cr, WithAlpha(palette::kInk, 0.6));
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 60, 62);
    cairo_line_to(cr, 60, 74);
    cairo_move_to(cr, 76, 66);
    cairo_line_to(cr, 76, 78);
    cairo_stroke(cr);
    // Cuff in the game's red.
    FlatShape(cr, [](cairo_t* c) { RoundRectPath(c, 22, 108, 74, 26, 8); }, palette::kRed);
    FlatShape(cr, [](cairo_t* c) { RoundRectPath(c, 30, 114, 58, 8, 4); }, Lighten(palette::kRed, 0.5), 0);
    cairo_restore(cr);
}

// Round caps add 7 px of fill and 5 px of ink past the end points, which lie 12 px from the edges.
// For h = 124 the ink just fills 0 to 124 and the fill runs from 5 to 119.
void DrawLine(cairo_t* cr, int w, int h, bool warning) {
    const double x = w / 2.0;
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, x, 12);
        cairo_line_to(c, x, h - 12);
    };
    InkStroke(cr, path, warning ? palette::kRed : palette::kWhite, 14);
    cairo_save(cr);
    // Matches the fill left by InkStroke, 14 px wide with round ends, so the decoration stays off
    // the ink. InkStroke has used up its own path, so the clip takes this shape alone.
    RoundRectPath(cr, x - 7, 5, 14, h - 10, 7);
    cairo_clip(cr);
    if (warning) {
        // Hazard chevrons: the enemy's colour is a trap.
        for (double y = -10; y < h + 10; y += 18) {
            // Chevrons are 6 px thick and repeat every 18 px, starting above the sprite so that
            // the top of the line is covered too.
            cairo_new_path(cr);
            cairo_move_to(cr, x - 10, y);
            cairo_line_to(cr, x, y - 8);
            cairo_line_to(cr, x + 10, y);
            cairo_line_to(cr, x + 10, y + 6);
            cairo_line_to(cr, x, y - 2);
            cairo_line_to(cr, x - 10, y + 6);
            cairo_close_path(cr);
            SetColor(cr, palette::kYellow);
            cairo_fill(cr);
        }
    } else {
        cairo_rectangle(cr, x - 7, 0, 5, h);
        SetColor(cr, Hex(0xbfe3ff));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace

// Appends sprites named after an element or powerup plus a frame id. The animation table is read
// by position: entries 0 and 1 need at least three frames, entries 2, 3, 4 and 6 at least four,
// and reordering it would pair names with the wrong drawings. Painters capture by value because
// board.sprites outlives the loop variables. They first move the origin to the sprite's centre,
// where DrawElement and DrawPowerup expect it.
void AddBoardSprites(AtlasDef& board) {
    const auto& anims = ElementAnimations();
    for (int w = 0; w < kWorlds; ++w)
        for (int c = 0; c < kColours; ++c) {
            const std::string base = ElementName(w, c);
            for (int v = 0; v < 3; ++v) {
                board.sprites.push_back(Sprite(base + S(anims[0].frames[static_cast<size_t>(v)].id), kElementPx,
                                               kElementPx, [=](cairo_t* cr, int sw, int sh) {
                    cairo_translate(cr, sw / 2.0, sh / 2.0);
                    DrawElement(cr, kElementR, w, c, v, {});
                }));
                board.sprites.push_back(Sprite(base + S(anims[1].frames[static_cast<size_t>(v)].id), kElementPx,
                                               kElementPx, [=](cairo_t* cr, int sw, int sh) {
                    cairo_translate(cr, sw / 2.0, sh / 2.0);
                    ElementLook look;
                    look.selected = true;
                    // The smaller radius, 42.3, makes room for the halo in the same 112 px sprite.
                    DrawElement(cr, kElementR * 0.92, w, c, v, look);
                }));
            }
            for (int f = 0; f < 4; ++f)
                board.sprites.push_back(Sprite(base + S(anims[2].frames[static_cast<size_t>(f)].id), kElementPx,
                                               kElementPx, [=](cairo_t* cr, int sw, int sh) {
                    cairo_translate(cr, sw / 2.0, sh / 2.0);
                    ElementLook look;
                    // Frame 0 is strongly whitened for the flash, and the flying pieces keep a
                    // trace of it.
                    look.whiten = f == 0 ? 0.55 : 0.15;
                    DrawBurst(cr, f, [=](cairo_t* c2) { DrawElement(c2, kElementR * 0.9, w, c, 0, look); },
                              TileColor(c));
                }));
        }
    for (int t = 0; t < kPowerupTypes; ++t) {
        const std::string base = S(kPowerupNames[static_cast<size_t>(t)]);
        for (int f = 0; f < 4; ++f) {
            const auto uf = static_cast<size_t>(f);
            board.sprites.push_back(Sprite(base + S(anims[3].frames[uf].id), kElementPx, kElementPx,
                                           [=](cairo_t* cr, int sw, int sh) {
                cairo_translate(cr, sw / 2.0, sh / 2.0);
                DrawPowerup(cr, 42, t, f, false, false);
            }));
            board.sprites.push_back(Sprite(base + S(anims[4].frames[uf].id), kElementPx, kElementPx,
                                           [=](cairo_t* cr, int sw, int sh) {
                cairo_translate(cr, sw / 2.0, sh / 2.0);
                // The glow reaches 14 px past R, so 41 + 14 = 55 px still fits in the 56 px
                // half-width.
                DrawPowerup(cr, 41, t, f, true, false);
            }));
            board.sprites.push_back(Sprite(base + S(anims[6].frames[uf].id), kElementPx, kElementPx,
                                           [=](cairo_t* cr, int sw, int sh) {
                cairo_translate(cr, sw / 2.0, sh / 2.0);
                // Smaller again because the rays extend to 1.25 R, here 47.5 px.
                DrawPowerup(cr, 38, t, f, false, true);
            }));
            board.sprites.push_back(Sprite(base + S(anims[2].frames[uf].id), kElementPx, kElementPx,
                                           [=](cairo_t* cr, int sw, int sh) {
                cairo_translate(cr, sw / 2.0, sh / 2.0);
                // Frame 0 shows the live look with its rays, which reach 47.5 * 1.14 = 54.2 px
                // after the burst's scaling. Later frames cut up the plain token.
                DrawBurst(cr, f, [=](cairo_t* c2) { DrawPowerup(c2, 38, t, 0, false, f == 0); }, palette::kGold);
            }));
        }
    }
    board.sprites.push_back(Sprite(S(kEmptySprite), 4, 4, nullptr));
    board.sprites.push_back(Sprite("white", 16, 16, [](cairo_t* cr, int, int) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }));
    // Lines are drawn vertical (0 degrees); 124 px spans one cell step plus overlap.
    board.sprites.push_back(Sprite(S(kLineSprite), 28, 124, [](cairo_t* cr, int w, int h) { DrawLine(cr, w, h, false); }));
    board.sprites.push_back(Sprite(S(kBadLineSprite), 28, 124, [](cairo_t* cr, int w, int h) { DrawLine(cr, w, h, true); }));
    SpriteDef hand = Sprite(S(kHandSprite), 120, 140, [](cairo_t* cr, int, int) { DrawHand(cr); });
    // The pivot is a fraction of the sprite size, with y counted from the bottom. It marks the
    // pixel 48 from the left and 12 from the top, on the index finger's centre line and 4 px below
    // its tip at y = 8.
    hand.pivotX = 48.0 / 120.0;
    hand.pivotY = 1.0 - 12.0 / 140.0;
    board.sprites.push_back(std::move(hand));
}

}  // namespace artgen
