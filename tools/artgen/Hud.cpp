// Match HUD, menus, campaign map and the ring backgrounds. UI sprites are
// drawn at 2 px per base canvas unit.

#include <algorithm>
#include <cmath>

#include "tools/artgen/ArtNames.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sprites.h"

namespace artgen {

namespace {

// Gives the belt straps in AddCampaignSprites their hue, which that code then darkens by a
// quarter. The default covers world 4 as well as any number outside the first four, so this switch
// accepts every input.
Color WorldColor(int w) {
    switch (w) {
        case 0: return Hex(0x3a6df0);
        case 1: return Hex(0x5cc43a);
        case 2: return Hex(0xff5fb1);
        case 3: return Hex(0xe0a040);
        default: return Hex(0x8b4dff);
    }
}

// (cx, cy) is an anchor near the lock's middle and `s` its scale: the body is 0.9 s wide and runs
// from cy - 0.18 s to cy + 0.52 s, with the shackle's centre line peaking at cy - 0.47 s. The
// shackle is drawn first and its ends stop at cy - 0.15 s, 0.03 s below the body's top edge, so
// the body hides them.
void Padlock(cairo_t* cr, double cx, double cy, double s) {
    InkStroke(cr, [&](cairo_t* c) {
        // cairo_arc draws a line from the current point to its own start when one exists, so a
        // leftover path has to be dropped first.
        cairo_new_path(c);
        // With y pointing down, angles grow clockwise on screen: from pi to 2 pi the arc runs from
        // the left over the top to the right.
        cairo_arc(c, cx, cy - s * 0.15, s * 0.32, M_PI, 2 * M_PI);
    }, Hex(0xc9ccd6), s * 0.12);
    GlossShape(cr, [&](cairo_t* c) { RoundRectPath(c, cx - s * 0.45, cy - s * 0.18, s * 0.9, s * 0.7, s * 0.12); },
               palette::kGold, cy - s * 0.18, cy + s * 0.52);
    // The keyhole is a disc with a slot under it. The slot starts at the disc's centre, so the two
    // overlap and read as one shape, and it ends at cy + 0.3 s, well inside the body. The ink
    // colour set here stays in force for both fills.
    CirclePath(cr, cx, cy + s * 0.1, s * 0.09);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - s * 0.035, cy + s * 0.1, s * 0.07, s * 0.2);
    cairo_fill(cr);
}

// Ribbon band geometry shared by the drawing and the text inside it.
struct RibbonBand {
    // Pixels in the sprite's canvas. `arch` is how much lower the ends of the band sit than its
    // middle.
    double x0, x1, top, bottom, arch;
};
// The margins above and below are fixed, only the sides scale. A 520 x 150 banner gets a band from
// x 36.4 to 483.6 and y 8 to 120, and the 30 px left below it are where the tails of Ribbon() hang
// out.
RibbonBand BandOf(double w, double h) { return {w * 0.07, w * 0.93, 8, h - 30, 6}; }

// Appends the band's outline, drawn in by `inset` on all sides, to the current path without
// clearing it. The control points keep the band equally high along its length: with an arch of 6
// the top edge is 6 px down at the ends and about 0.15 px down in the middle, while the bottom
// edge rises about 5.85 px in the middle, so both places measure bt - t - 6.
void BandPath(cairo_t* cr, const RibbonBand& b, double inset) {
    const double x0 = b.x0 + inset, x1 = b.x1 - inset, t = b.top + inset, bt = b.bottom - inset;
    const double w = x1 - x0;
    cairo_move_to(cr, x0, t + b.arch);
    cairo_curve_to(cr, x0 + w * 0.3, t - b.arch * 0.3, x1 - w * 0.3, t - b.arch * 0.3, x1, t + b.arch);
    cairo_line_to(cr, x1, bt);
    cairo_curve_to(cr, x1 - w * 0.3, bt - b.arch * 1.3, x0 + w * 0.3, bt - b.arch * 1.3, x0, bt);
    cairo_close_path(cr);
}

// Works from back to front: tails, folds, band, stitching. The band has to come after the tails
// and folds because it covers the ends they tuck under it.
void Ribbon(cairo_t* cr, double w, double h, Color c) {
    const RibbonBand band = BandOf(w, h);
    // Notched tails behind both ends, hanging lower than the band.
    for (int side = -1; side <= 1; side += 2) {
        // The tail reaches 46 px in under the band, so no gap can open at the band's end. At w =
        // 520 the left tail spans x 4 to 82.4 and the right one 437.6 to 516.
        const double outer = side < 0 ? 4 : w - 4, inner = side < 0 ? band.x0 + 46 : band.x1 - 46;
        // At h = 150 the tail runs from y 42 to 144. The band ends at 120, so about 24 px of tail
        // show beneath it.
        const double t = band.top + 34, bt = h - 6;
        FlatShape(cr, [&](cairo_t* cc) {
            cairo_move_to(cc, inner, t);
            cairo_line_to(cc, outer, t);
            // `side` is -1 on the left and 1 on the right, so subtracting side * 22 moves the
            // notch towards the middle on either end: x 26 on the left and 494 on the right at w =
            // 520.
            cairo_line_to(cc, outer - side * 22, (t + bt) / 2);
            cairo_line_to(cc, outer, bt);
            cairo_line_to(cc, inner, bt);
            cairo_close_path(cc);
        }, Darken(c, 0.3));
        // The fold where the tail turns under the band.
        FlatShape(cr, [&](cairo_t* cc) {
            // The fold starts 4 px above the band's lower corner so that the band, painted later,
            // overlaps its top edge. Its lower edge slants 22 px inward to the bottom of the tail.
            const double x = side < 0 ? band.x0 : band.x1;
            cairo_move_to(cc, x, band.bottom - 4);
            cairo_line_to(cc, x - side * 22, bt);
            cairo_line_to(cc, x + side * 4, bt);
            cairo_line_to(cc, x + side * 4, band.bottom - 4);
            cairo_close_path(cc);
        }, Darken(c, 0.5));
    }
    GlossShape(cr, [&](cairo_t* cc) { BandPath(cc, band, 0); }, c, band.top, band.bottom);
    // Stitching along both edges.
    cairo_save(cr);
    // BandPath only appends, so anything still in the path would be stitched as well.
    cairo_new_path(cr);
    // An inset of 9 keeps the stitches clear of the band's outline, which is kOutline (5) wide and
    // centred on the edge.
    BandPath(cr, band, 9);
    const double dash[2] = {10, 7};
    // The dash pattern is part of cairo's graphics state. The save and restore around this block
    // keep it from breaking up the strokes of whatever is drawn next, such as the banner's text.
    cairo_set_dash(cr, dash, 2, 0);
    SetColor(cr, WithAlpha(Lighten(c, 0.55), 0.85));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Bold outlined text filling the ribbon's band: the banners show at 200-280
// canvas units wide, so the letters must carry at a glance.
void Banner(cairo_t* cr, int w, int h, std::string_view text, Color ribbon, Color top, Color bottom) {
    // The ribbon goes down first and the text over it. Both take their geometry from BandOf with
    // the same w and h, so a change there moves them together.
    Ribbon(cr, w, h, ribbon);
    const RibbonBand band = BandOf(w, h);
    TextStyle st;
    st.top = top;
    st.bottom = bottom;
    st.outline = 9;
    const double bandH = band.bottom - band.top;
    // For a 520 x 150 banner the band is 112 px high, so the letters aim at a cap height of 67.2
    // px within a width of about 420 px. A longer text is squeezed and then shrunk by FittedText.
    // The centre is lifted by 1.2 px because the band bows upward in the middle.
    FittedText(cr, {std::string(text)}, w / 2.0, band.top + bandH / 2 - band.arch * 0.2, (band.x1 - band.x0) * 0.94,
               bandH * 0.6, st);
}

// --- icons: white glyphs with the ink outline, to sit on any button ---

void IconGlyph(cairo_t* cr, const std::string& which, double s) {
    // The glyph fills a square of side `s` from the origin. Positions are fractions of `s`, but
    // corner radii and the outline are plain pixels, so a glyph drawn much smaller looks rounder
    // and heavier. A name that matches no branch draws nothing and raises no error.
    const Color white = palette::kWhite;
    const double c = s / 2;
    // The gradient spans the whole box rather than the single shape, so the parts of a glyph
    // filled in separate calls share one light. The highlight is off.
    auto fill = [&](const PathFn& p, Color col = palette::kWhite) { GlossShape(cr, p, col, 0, s, kOutline, false); };
    if (which == "pause") {
        fill([&](cairo_t* cc) {
            RoundRectPath(cc, s * 0.24, s * 0.2, s * 0.18, s * 0.6, 4);
            RoundRectPath(cc, s * 0.58, s * 0.2, s * 0.18, s * 0.6, 4);
        });
    } else if (which == "play") {
        fill([&](cairo_t* cc) { RoundedPolygonPath(cc, {{s * 0.3, s * 0.18}, {s * 0.82, c}, {s * 0.3, s * 0.82}}, 5); });
    } else if (which == "home") {
        fill([&](cairo_t* cc) {
            RoundedPolygonPath(cc, {{c, s * 0.14}, {s * 0.88, s * 0.5}, {s * 0.76, s * 0.5}, {s * 0.76, s * 0.86},
                                    {s * 0.24, s * 0.86}, {s * 0.24, s * 0.5}, {s * 0.12, s * 0.5}}, 3);
        });
    } else if (which == "restart") {
        // The arc runs clockwise from -0.4 rad to the top of the circle, leaving a gap of about
        // 1.17 rad (67 degrees) at the upper right. The arrowhead below is placed over that gap.
        InkStroke(cr, [&](cairo_t* cc) { cairo_arc(cc, c, c, s * 0.28, -0.4, 1.5 * M_PI); }, white, s * 0.12);
        fill([&](cairo_t* cc) {
            RoundedPolygonPath(cc, {{s * 0.62, s * 0.1}, {s * 0.92, s * 0.3}, {s * 0.6, s * 0.44}}, 3);
        });
    } else if (which == "store") {
        InkStroke(cr, [&](cairo_t* cc) {
            cairo_move_to(cc, s * 0.08, s * 0.2);
            cairo_line_to(cc, s * 0.24, s * 0.22);
        }, white, s * 0.08);
        fill([&](cairo_t* cc) {
            RoundedPolygonPath(cc, {{s * 0.2, s * 0.3}, {s * 0.9, s * 0.3}, {s * 0.8, s * 0.64}, {s * 0.3, s * 0.64}}, 4);
            CirclePath(cc, s * 0.36, s * 0.8, s * 0.08);
            CirclePath(cc, s * 0.72, s * 0.8, s * 0.08);
        });
    } else if (which == "close") {
        InkStroke(cr, [&](cairo_t* cc) {
            // Both strokes of the cross go into one path, so InkStroke gets them as a single shape
            // instead of laying the second outline over the first stroke.
            cairo_move_to(cc, s * 0.26, s * 0.26);
            cairo_line_to(cc, s * 0.74, s * 0.74);
            cairo_move_to(cc, s * 0.74, s * 0.26);
            cairo_line_to(cc, s * 0.26, s * 0.74);
        }, white, s * 0.16);
    } else if (which == "back" || which == "next") {
        cairo_save(cr);
        if (which == "next") {
            // Mirrors the "back" arrow within its box: a point x lands at s - x, so the tip moves
            // from 0.12 s to 0.88 s. The translation must come before the scale; the other way
            // round the arrow would end up left of the box.
            cairo_translate(cr, s, 0);
            cairo_scale(cr, -1, 1);
        }
        fill([&](cairo_t* cc) {
            RoundedPolygonPath(cc, {{s * 0.12, c}, {s * 0.5, s * 0.16}, {s * 0.5, s * 0.36}, {s * 0.88, s * 0.36},
                                    {s * 0.88, s * 0.64}, {s * 0.5, s * 0.64}, {s * 0.5, s * 0.84}}, 3);
        });
        cairo_restore(cr);
    } else if (which == "leaderboard") {
        fill([&](cairo_t* cc) {
            // The three steps start at different heights but all end at 0.88 s (0.5 + 0.38, 0.3 +
            // 0.58, 0.62 + 0.26), which gives them a common floor. The star's lower points stay
            // above the middle step, whose top is at 0.3 s.
            RoundRectPath(cc, s * 0.08, s * 0.5, s * 0.26, s * 0.38, 3);
            RoundRectPath(cc, s * 0.37, s * 0.3, s * 0.26, s * 0.58, 3);
            RoundRectPath(cc, s * 0.66, s * 0.62, s * 0.26, s * 0.26, 3);
        });
        std::vector<std::pair<double, double>> st;
        StarPoints(st, c, s * 0.16, 5, s * 0.12, s * 0.05);
        fill([&](cairo_t* cc) { RoundedPolygonPath(cc, st, 1); }, palette::kYellow);
    } else if (which == "video") {
        fill([&](cairo_t* cc) {
            RoundRectPath(cc, s * 0.08, s * 0.26, s * 0.6, s * 0.48, 6);
            RoundedPolygonPath(cc, {{s * 0.68, c}, {s * 0.92, s * 0.3}, {s * 0.92, s * 0.7}}, 3);
        });
        RoundedPolygonPath(cr, {{s * 0.3, s * 0.38}, {s * 0.48, c}, {s * 0.3, s * 0.62}}, 2);
        SetColor(cr, palette::kRed);
        cairo_fill(cr);
    } else if (which == "coin") {
        GlossShape(cr, [&](cairo_t* cc) { CirclePath(cc, c, c, s * 0.4); }, palette::kGold, s * 0.1, s * 0.9);
        CirclePath(cr, c, c, s * 0.28);
        SetColor(cr, WithAlpha(Darken(palette::kGold, 0.35), 0.8));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        std::vector<std::pair<double, double>> st;
        // The star is set 1 px low for the same reason as in the "star" branch: at s = 56 its
        // upper tip reaches 9.5 px up but its lower ones only about 7.7 px down.
        StarPoints(st, c, c + 1, 5, s * 0.17, s * 0.07);
        RoundedPolygonPath(cr, st, 1);
        SetColor(cr, Lighten(palette::kGold, 0.6));
        cairo_fill(cr);
    } else if (which == "check") {
        InkStroke(cr, [&](cairo_t* cc) {
            cairo_move_to(cc, s * 0.2, s * 0.52);
            cairo_line_to(cc, s * 0.42, s * 0.74);
            cairo_line_to(cc, s * 0.8, s * 0.28);
        }, white, s * 0.16);
    } else if (which == "star") {
        std::vector<std::pair<double, double>> st;
        // A five-pointed star standing on two tips reaches its full radius upward but only about
        // 0.81 of it downward. With a radius of 0.42 s its box is centred 0.04 s too high, which
        // the shift makes up for.
        StarPoints(st, c, c + s * 0.04, 5, s * 0.42, s * 0.2);
        GlossShape(cr, [&](cairo_t* cc) { RoundedPolygonPath(cc, st, 3); }, palette::kYellow, s * 0.1, s * 0.9);
    } else if (which == "login") {
        fill([&](cairo_t* cc) {
            CirclePath(cc, c, s * 0.33, s * 0.18);
            // Starts a new subpath so that no line is drawn from the head's circle to the start of
            // the shoulders. Closing the half circle afterwards gives the bust its flat base.
            cairo_new_sub_path(cc);
            cairo_arc(cc, c, s * 0.9, s * 0.34, M_PI, 2 * M_PI);
            cairo_close_path(cc);
        });
    } else if (which == "settings") {
        // A gear: eight rounded teeth round a ring.
        std::vector<std::pair<double, double>> teeth;
        // Sixteen directions, 22.5 degrees apart, alternate between a tooth (0.44 s) and a gap
        // (0.32 s). Each gives two corners 0.16 rad (about 9.2 degrees) to either side, which
        // makes flat tops and flat valleys. That half width must stay under 11.25 degrees, or
        // neighbouring corners would change order and the polygon would cross itself.
        for (int i = 0; i < 16; ++i) {
            const double a = (i + 0.5) * M_PI / 8 - M_PI / 2;
            const double r = (i % 2 == 0) ? s * 0.44 : s * 0.32;
            teeth.emplace_back(c + std::cos(a - 0.16) * r, c + std::sin(a - 0.16) * r);
            teeth.emplace_back(c + std::cos(a + 0.16) * r, c + std::sin(a + 0.16) * r);
        }
        fill([&](cairo_t* cc) { RoundedPolygonPath(cc, teeth, 2); });
        // The hub is painted in a dark purple, not cut out, so it reads as a hole on a purple
        // button and as a purple disc on any other.
        CirclePath(cr, c, c, s * 0.13);
        SetColor(cr, Darken(palette::kPurple, 0.2));
        cairo_fill(cr);
    } else if (which == "turns") {
        fill([&](cairo_t* cc) {
            // The outline narrows to 0.12 s at mid-height, giving the two bulbs of an hourglass.
            // The yellow triangle drawn next is the sand, lying in the lower one.
            RoundedPolygonPath(cc, {{s * 0.22, s * 0.12}, {s * 0.78, s * 0.12}, {s * 0.56, c}, {s * 0.78, s * 0.88},
                                    {s * 0.22, s * 0.88}, {s * 0.44, c}}, 4);
        });
        RoundedPolygonPath(cr, {{s * 0.34, s * 0.78}, {s * 0.66, s * 0.78}, {c, s * 0.6}}, 2);
        SetColor(cr, palette::kYellow);
        cairo_fill(cr);
    }
}

// Draws the flag for a language code. "es" and "fr" have branches of their own and any other code,
// "en" among them, gets the crossed flag. The stripes are painted as full rectangles and the
// rounded clip shapes the corners.
void Flag(cairo_t* cr, const std::string& which, double w, double h) {
    cairo_save(cr);
    RoundRectPath(cr, 4, 4, w - 8, h - 8, 10);
    cairo_clip(cr);
    if (which == "es") {
        cairo_rectangle(cr, 0, 0, w, h);
        SetColor(cr, Hex(0xd8242a));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, h * 0.27, w, h * 0.46);
        SetColor(cr, Hex(0xffc400));
        cairo_fill(cr);
    } else if (which == "fr") {
        const Color c[3] = {Hex(0x1f4bd0), Hex(0xffffff), Hex(0xe8322a)};
        for (int i = 0; i < 3; ++i) {
            // Each stripe is one pixel wider than a third, so the next one overlaps it and no soft
            // seam shows when `w` is not a multiple of three. The clip cuts off the last stripe's
            // extra pixel.
            cairo_rectangle(cr, w * i / 3.0, 0, w / 3.0 + 1, h);
            SetColor(cr, c[i]);
            cairo_fill(cr);
        }
    } else {
        cairo_rectangle(cr, 0, 0, w, h);
        SetColor(cr, Hex(0x1f3a93));
        cairo_fill(cr);
        // The layers depend on their order: wide white diagonals, thin red ones inside them, then
        // the white cross over both and the red cross inside that. At h = 64 the diagonals are
        // 12.8 and 5.1 px wide.
        cairo_set_line_width(cr, h * 0.2);
        SetColor(cr, palette::kWhite);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, h);
        cairo_move_to(cr, w, 0);
        cairo_line_to(cr, 0, h);
        cairo_stroke(cr);
        cairo_set_line_width(cr, h * 0.08);
        SetColor(cr, Hex(0xe8322a));
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, h);
        cairo_move_to(cr, w, 0);
        cairo_line_to(cr, 0, h);
        cairo_stroke(cr);
        // The upright arm is measured from the width and the level one from the height. On the 96
        // x 64 flag they come out nearly equal, 19.2 and 17.9 px in white and 10.6 and 10.2 px in
        // red.
        cairo_rectangle(cr, w * 0.4, 0, w * 0.2, h);
        cairo_rectangle(cr, 0, h * 0.36, w, h * 0.28);
        SetColor(cr, palette::kWhite);
        cairo_fill(cr);
        cairo_rectangle(cr, w * 0.445, 0, w * 0.11, h);
        cairo_rectangle(cr, 0, h * 0.42, w, h * 0.16);
        SetColor(cr, Hex(0xe8322a));
        cairo_fill(cr);
    }
    // A sheen from 35% white at the top to nothing at half height. It is painted while the clip
    // still holds, so it stays within the rounded corners.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // The clip also cuts strokes, so the outline has to wait until it is lifted, or only its inner
    // half would show. The 4 px margin leaves room for the 2.5 px that lie outside the path.
    RoundRectPath(cr, 4, 4, w - 8, h - 8, 10);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
}

// `ink` is the outline width in the caller's units (a glyph drawn scaled
// down passes a wider one, so it ends up as wide as the rest).
void SpeakerGlyph(cairo_t* cr, double s, bool sound, bool music, bool slash, double ink = kOutline) {
    // Note and speaker use the same box of side `s`, so asking for both at once would draw one
    // over the other. AddHudSprites makes two calls for that case and moves the second one aside.
    const double c = s / 2;
    if (music) {
        GlossShape(cr, [&](cairo_t* cc) {
            CirclePath(cc, s * 0.3, s * 0.7, s * 0.12);
            CirclePath(cc, s * 0.66, s * 0.62, s * 0.12);
            cairo_new_sub_path(cc);
            // Both stems end at the height of their note heads' centres (0.7 s and 0.62 s) and
            // overlap the heads there. Heads, stems and beam are one path, so they are shaded and
            // outlined together.
            cairo_move_to(cc, s * 0.36, s * 0.7);
            cairo_line_to(cc, s * 0.36, s * 0.24);
            cairo_line_to(cc, s * 0.78, s * 0.16);
            cairo_line_to(cc, s * 0.78, s * 0.62);
            cairo_line_to(cc, s * 0.7, s * 0.62);
            cairo_line_to(cc, s * 0.7, s * 0.3);
            cairo_line_to(cc, s * 0.44, s * 0.35);
            cairo_line_to(cc, s * 0.44, s * 0.7);
            cairo_close_path(cc);
        }, palette::kWhite, 0, s, ink, false);
    }
    if (sound) {
        GlossShape(cr, [&](cairo_t* cc) {
            RoundedPolygonPath(cc, {{s * 0.14, s * 0.38}, {s * 0.3, s * 0.38}, {s * 0.52, s * 0.2}, {s * 0.52, s * 0.8},
                                    {s * 0.3, s * 0.62}, {s * 0.14, s * 0.62}}, 3);
        }, palette::kWhite, 0, s, ink, false);
        // Sound waves only when nothing is crossed out: two arcs of radius 0.14 s and 0.28 s round
        // the mouth of the cone, each reaching about 46 degrees up and down.
        if (!slash)
            for (int i = 1; i <= 2; ++i)
                InkStroke(cr, [&](cairo_t* cc) { cairo_arc(cc, s * 0.52, c, s * 0.14 * i, -0.8, 0.8); },
                          palette::kWhite, s * 0.06, ink * 0.7);
    }
    if (slash)
        InkStroke(cr, [&](cairo_t* cc) {
            // Drawn last so the stroke crosses whatever glyph is below. It does not use `ink`, so
            // its outline keeps the default width in the caller's units.
            cairo_move_to(cc, s * 0.16, s * 0.16);
            cairo_line_to(cc, s * 0.84, s * 0.84);
        }, palette::kRed, s * 0.1);
}

// Combo counter icon: the colour's element of the world on a small plate.
// The element is as large as the plate allows: the HUD shows these at about
// 30 canvas units.
void CounterIcon(cairo_t* cr, double s, int world, int colour, int kind) {
    // `kind` picks the plate: 1 is lit, 2 is the enemy's, and anything else is the waiting one.
    // The plate is drawn in canvas coordinates, then the origin moves to the centre for the
    // element. `tile` is the size given to DrawElement: at s = 80 it is 26.4 waiting, 27.2 lit and
    // 23.2 for the enemy, whose spikes and well leave less room.
    const double c = s / 2;
    cairo_save(cr);
    double tile = s * 0.33;
    if (kind == 1) {
        // Lit: a burst behind, so the counting colour pops.
        std::vector<std::pair<double, double>> st;
        // The outline is 4 px wide, so 2 px of it lie outside the path. Taking 2 off the radius
        // lets the tips' outline end at the edge of the canvas: 38 + 2 = 40 at s = 80.
        StarPoints(st, c, c, 10, s * 0.5 - 2, s * 0.38, -90);
        GlossShape(cr, [&](cairo_t* cc) { RoundedPolygonPath(cc, st, 3); }, Lighten(TileColor(colour), 0.55), 0, s,
                   kOutline * 0.8, false);
        tile = s * 0.34;
    } else if (kind == 2) {
        // The enemy's colour: red spikes around a dark well, so the element
        // reads in any colour (a red one included).
        std::vector<std::pair<double, double>> st;
        StarPoints(st, c, c, 12, s * 0.5 - 2, s * 0.4, -90);
        GlossShape(cr, [&](cairo_t* cc) { RoundedPolygonPath(cc, st, 1.5); }, palette::kRed, 0, s, kOutline * 0.8,
                   false);
        // The well must fit inside the valleys between the spikes: at s = 80 its radius is 29.6,
        // or 31.1 with its outline, against valleys at 32.
        FlatShape(cr, [&](cairo_t* cc) { CirclePath(cc, c, c, s * 0.37); }, Hex(0x2a1a44), kOutline * 0.6);
        tile = s * 0.29;
    } else {
        // Waiting: a dark plate with a lighter rim, so dark elements still part from it.
        FlatShape(cr, [&](cairo_t* cc) { CirclePath(cc, c, c, s * 0.47); }, WithAlpha(Hex(0x2a1a44), 0.85), 0);
        // The rim is 3 px wide and its path lies 1.5 px inside the plate's edge, so the two end on
        // the same circle.
        CirclePath(cr, c, c, s * 0.47 - 1.5);
        SetColor(cr, WithAlpha(Hex(0x8b6ad0), 0.7));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // DrawElement is centred on the origin, as every caller's translate shows. The brows drawn
    // afterwards use the same origin, hence their negative coordinates.
    cairo_translate(cr, c, c);
    DrawElement(cr, tile, world, colour, 0, {});
    if (kind == 2) {
        // Angry brows over the element.
        InkStroke(cr, [&](cairo_t* cc) {
            // The inner ends are lower than the outer ones, which makes the scowl: at s = 80 the
            // left brow runs from (-16, -12) to (-3.2, -4).
            cairo_move_to(cc, -s * 0.2, -s * 0.15);
            cairo_line_to(cc, -s * 0.04, -s * 0.05);
            cairo_move_to(cc, s * 0.2, -s * 0.15);
            cairo_line_to(cc, s * 0.04, -s * 0.05);
        }, Hex(0xffd0d0), 4, kOutline * 0.7);
    }
    cairo_restore(cr);
}

// Fills the whole canvas with a rounded bar and draws no outline of its own, since the
// "barra_frame" sprite has a hole of exactly this shape. The clip holds for the gradient, the
// highlight and the stripes alike.
void Bar(cairo_t* cr, double w, double h, Color c) {
    cairo_save(cr);
    RoundRectPath(cr, 0, 0, w, h, h / 2);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    const Color hi = Lighten(c, 0.35), lo = Darken(c, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    RoundRectPath(cr, h * 0.4, h * 0.14, w - h * 0.8, h * 0.22, h * 0.11);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    // Diagonal sheen stripes.
    for (double x = -h; x < w; x += h * 1.4) {
        // At h = 36 the stripes are 10.8 px wide, lean 18 px to the right and repeat every 50.4
        // px. Starting at -h puts one partly off the left end, so the pattern has no bare start.
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h * 0.5, 0);
        cairo_line_to(cr, x + h * 0.8, 0);
        cairo_line_to(cr, x + h * 0.3, h);
        cairo_close_path(cr);
    }
    // The loop only collects the stripes; one fill paints them all. Source and path are separate
    // in cairo, so the colour can be set after the path is built.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Head and shoulders in a disc: a pale burst of the character's colour
// behind, so the mask (the same colour) stands out, and a rim of the colour.
void PortraitDisc(cairo_t* cr, int c, double s) {
    // Works from back to front under two clips, then draws the rims unclipped. The result is
    // square and depends on `s` alone.
    const Color col = CharacterColor(c);
    // The rim is 4% of the size but at least 5 px: 8 px on the 200 px disc and 5.6 px on the 140
    // px one. The 4 px margin leaves room for the outer half of the ink outline.
    const double r = s / 2 - 4, rim = std::max(5.0, s * 0.04);
    cairo_save(cr);
    CirclePath(cr, s / 2, s / 2, r);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(s / 2, s * 0.42, s * 0.05, s / 2, s / 2, r);
    const Color in = Lighten(col, 0.82), out = Lighten(col, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, in.r, in.g, in.b);
    cairo_pattern_add_color_stop_rgb(g, 1, out.r, out.g, out.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_translate(cr, s / 2, s * 0.42);
    // Twelve wedges of 15 degrees, half of the 30 degree spacing, so rays and gaps are equally
    // wide. The radius `s` reaches past the disc in every direction and the clip trims it.
    RaysPath(cr, s, 12, M_PI / 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // A tighter clip than the first keeps the figure inside the rim. It needs its own save and
    // restore, because clips only shrink until the state is restored.
    CirclePath(cr, s / 2, s / 2, r - rim);
    cairo_clip(cr);
    DrawFighterPortrait(cr, c, s);
    cairo_restore(cr);
    // The stroke is centred half a rim inside the disc, so it covers r - rim to r. At s = 200 that
    // is 88 to 96, and the ink outline drawn next covers 93.5 to 98.5, over the rim's outer edge.
    CirclePath(cr, s / 2, s / 2, r - rim / 2);
    SetColor(cr, col);
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
    CirclePath(cr, s / 2, s / 2, r);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
}

}  // namespace

// --- world scenes (ring backgrounds and campaign cards) ---

void DrawWorldScene(cairo_t* cr, int world, double w, double h) {
    // Paints sky, backdrop, crowd, ring floor, ropes and posts in that order, each over the last.
    // `world` must be 0 to 4, because it indexes the five-entry colour tables directly. Most
    // measures are fractions of w and h, so one scene serves the 80 px ranking icons, the cards
    // and the full backgrounds, while line widths and posts stay in pixels.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // The seed depends on the world alone, so repeated runs draw the same picture and a locked
    // card shows the same scene as its open twin. The crowd takes its numbers after the backdrop
    // does, so adding or removing a random draw in the vines or stars also moves the crowd.
    Rng rng(static_cast<unsigned>(world * 7 + 1));
    const Color skyTop[5] = {Hex(0x101a4a), Hex(0x17351c), Hex(0x3a1250), Hex(0xf29a4a), Hex(0x0c0524)};
    const Color skyBot[5] = {Hex(0x2e4fa8), Hex(0x4a7a2a), Hex(0xc03a7a), Hex(0xffd98a), Hex(0x3a1a7a)};
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, skyTop[world].r, skyTop[world].g, skyTop[world].b);
    cairo_pattern_add_color_stop_rgb(g, 1, skyBot[world].r, skyBot[world].g, skyBot[world].b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // The line where the ring floor begins. Backdrop, crowd, ropes and posts are all placed from
    // it.
    const double floorY = h * 0.72;
    // World backdrop.
    switch (world) {
        case 0:  // arena spotlights
            for (int i = 0; i < 3; ++i) {
                // The beams stand at 0.2, 0.5 and 0.8 of the width and are 0.36 w wide at the
                // floor, so neighbours overlap by 0.06 w there. Each is filled on its own, which
                // makes the overlaps brighter.
                const double x = w * (0.2 + 0.3 * i);
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x - w * 0.18, floorY);
                cairo_line_to(cr, x + w * 0.18, floorY);
                cairo_close_path(cr);
                cairo_set_source_rgba(cr, 1, 1, 0.85, 0.12);
                cairo_fill(cr);
            }
            break;
        case 1:  // swamp: hanging vines and bubbling pools
            for (int i = 0; i < 7; ++i) {
                const double x = rng.Range(0, w), l = rng.Range(h * 0.15, h * 0.45);
                InkStroke(cr, [&](cairo_t* c) {
                    // Starts above the canvas so that the clip hides the vine's rounded upper end.
                    cairo_move_to(c, x, -5);
                    cairo_curve_to(c, x + 15, l * 0.4, x - 15, l * 0.7, x + 5, l);
                }, Hex(0x3c8a2a), 8, 3);
            }
            break;
        case 2:  // fiesta: papel picado bunting
            for (int row = 0; row < 2; ++row) {
                const double y0 = h * (0.12 + row * 0.16);
                cairo_move_to(cr, 0, y0);
                cairo_curve_to(cr, w * 0.3, y0 + 30, w * 0.7, y0 + 30, w, y0);
                SetColor(cr, palette::kInk);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                const Color flags[4] = {palette::kYellow, palette::kGreen, palette::kBlue, Hex(0xff5fb1)};
                for (int i = 0; i < 9; ++i) {
                    // The flags follow the sag of the string by a parabola: the middle one (t =
                    // 0.5) hangs 60 * 0.25 + 2 = 17 px below y0 and the outermost ones about 5 px.
                    // They are 0.08 w wide and w / 9 apart, which leaves a small gap between them.
                    const double t = (i + 0.5) / 9, x = w * t, y = y0 + 40 * t * (1 - t) * 1.5 + 2;
                    FlatShape(cr, [&](cairo_t* c) {
                        cairo_move_to(c, x - w * 0.04, y);
                        cairo_line_to(c, x + w * 0.04, y);
                        cairo_line_to(c, x + w * 0.04, y + h * 0.08);
                        cairo_line_to(c, x, y + h * 0.065);
                        cairo_line_to(c, x - w * 0.04, y + h * 0.08);
                        cairo_close_path(c);
                    }, flags[(i + row) % 4], 3);
                }
            }
            break;
        case 3: {  // temple: stepped pyramid
            const double base = floorY, pw = w * 0.7;
            for (int i = 0; i < 5; ++i) {
                // Five steps, built from the floor upward, each narrower by 17% of the base width,
                // so the top one has 32% of it. They grow lighter on the way up and reach 0.4 h
                // above the floor.
                const double ww = pw * (1 - i * 0.17), hh = h * 0.08;
                FlatShape(cr, [&](cairo_t* c) { cairo_rectangle(c, (w - ww) / 2, base - hh * (i + 1), ww, hh); },
                          Mix(Hex(0xb98a4a), Hex(0xe8c07a), i / 5.0), 3);
            }
            CirclePath(cr, w * 0.8, h * 0.18, h * 0.08);
            SetColor(cr, Hex(0xfff4c0));
            cairo_fill(cr);
            break;
        }
        default:  // cosmos: stars and a ringed planet
            for (int i = 0; i < 60; ++i) {
                CirclePath(cr, rng.Range(0, w), rng.Range(0, floorY), rng.Range(0.8, 2.6));
                cairo_set_source_rgba(cr, 1, 1, 1, rng.Range(0.4, 1));
                cairo_fill(cr);
            }
            GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w * 0.78, h * 0.22, h * 0.1); }, Hex(0xff8a5a),
                       h * 0.12, h * 0.32);
            InkStroke(cr, [&](cairo_t* c) {
                // Only the path is scaled into an ellipse. The scale is undone before InkStroke
                // strokes it, so the ring keeps an even line width instead of a squashed one. The
                // arc runs through the lower, near side and leaves most of the upper side open, as
                // if the planet hid it.
                cairo_save(c);
                cairo_translate(c, w * 0.78, h * 0.22);
                cairo_scale(c, h * 0.17, h * 0.04);
                cairo_arc(c, 0, 0, 1, -0.2, M_PI + 0.2);
                cairo_restore(c);
            }, Hex(0xffd27a), 4, 3);
            break;
    }
    // Crowd silhouettes behind the ring.
    for (int i = 0; i < 16; ++i) {
        // One figure in each sixteenth of the width, shifted by up to 6 px both ways. Head and
        // body are filled as one path, so the half-clear colour does not double where they meet.
        // On the 360 x 480 cards the bodies reach below floorY, where the ring floor covers their
        // lower edge.
        const double x = (i + 0.5) * w / 16 + rng.Range(-6, 6), y = floorY - h * 0.08 + rng.Range(-6, 6);
        CirclePath(cr, x, y, w * 0.025);
        cairo_rectangle(cr, x - w * 0.03, y + w * 0.015, w * 0.06, h * 0.1);
        cairo_set_source_rgba(cr, 0.05, 0.02, 0.1, 0.55);
        cairo_fill(cr);
    }
    // Ring floor (apron in perspective) and the three ropes.
    const Color mat[5] = {Hex(0xe9edf5), Hex(0xb8e09a), Hex(0xffe2f0), Hex(0xe7d2a4), Hex(0x2a1c5a)};
    GlossShape(cr, [&](cairo_t* c) {
        cairo_move_to(c, w * 0.06, floorY);
        cairo_line_to(c, w * 0.94, floorY);
        // The near corners lie 10 px outside the canvas, so the clip removes the outline along the
        // bottom edge.
        cairo_line_to(c, w + 10, h + 10);
        cairo_line_to(c, -10, h + 10);
        cairo_close_path(c);
    }, mat[world], floorY, h);
    const Color rope[5] = {Hex(0xe8322a), Hex(0x8ee82a), Hex(0xffcc1a), Hex(0x7a5a3a), Hex(0x7df0ff)};
    for (int i = 0; i < 3; ++i) {
        // The ropes hang 0.08, 0.17 and 0.26 h above the floor line. The middle one is white and
        // the outer two take the world's colour.
        const double y = floorY - h * (0.08 + 0.09 * i);
        InkStroke(cr, [&](cairo_t* c) {
            cairo_move_to(c, w * 0.06, y);
            cairo_line_to(c, w * 0.94, y);
        }, i == 1 ? palette::kWhite : rope[world], 7, 3);
    }
    for (int side = 0; side < 2; ++side) {
        // The posts are 14 px wide and mirrored, the right one ending at 0.96 w. They are drawn
        // after the ropes to cover their ends, which lie at 0.06 w and 0.94 w.
        const double x = side == 0 ? w * 0.04 : w * 0.96 - 14;
        GlossShape(cr, [&](cairo_t* c) { RoundRectPath(c, x, floorY - h * 0.33, 14, h * 0.36, 5); }, Hex(0xc9ccd6),
                   floorY - h * 0.33, floorY);
    }
    cairo_restore(cr);
}

void DrawAppIcon(cairo_t* cr, int w, int h) {
    // The icon is a square of the shorter side, placed at the top-left corner. Everything below
    // scales with `s`, line widths included.
    const double s = std::min(w, h);
    cairo_save(cr);
    RoundRectPath(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
    // Keeps the path after clipping, so the gradient fill below uses the same rounded square. A
    // plain cairo_clip would clear it and leave the fill nothing to paint.
    cairo_clip_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(s / 2, s * 0.4, s * 0.05, s / 2, s / 2, s * 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.85, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.2, 0.35);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Sun rays.
    cairo_save(cr);
    cairo_translate(cr, s / 2, s / 2);
    RaysPath(cr, s, 12, M_PI / 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.15);
    cairo_fill(cr);
    cairo_restore(cr);
    DrawFighterPortrait(cr, 0, s);
    cairo_restore(cr);
    // A chain of three tiles across the bottom: the game in one picture.
    cairo_save(cr);
    const double y = s * 0.8;
    // The link goes under the tiles, from the centre of the first (0.24 s) to that of the last
    // (0.76 s). Its outline is kOutline at 256 px and scales from there.
    InkStroke(cr, [&](cairo_t* c) {
        cairo_move_to(c, s * 0.24, y);
        cairo_line_to(c, s * 0.76, y);
    }, palette::kWhite, s * 0.04, kOutline * s / 256);
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, s * (0.24 + 0.26 * i), y);
        DrawElement(cr, 46 * s / 256.0 * 0.55, 0, 0, i, {});
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // The path was used up by the first fill, so it is built again for the border. This comes
    // after the restore because the clip would cut off the outer half of the stroke.
    RoundRectPath(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
}

void AddHudSprites(AtlasDef& hud) {
    // Only registers sprites: the drawing runs later, when each sprite's `draw` is called. That is
    // why the lambdas in these Add functions copy what they need from outside with [=] and use
    // references only inside themselves.
    for (int w = 0; w < kWorlds; ++w)
        for (int c = 0; c < kColours; ++c) {
            // The canvas width is called `sw` so that it does not hide the world number `w`, which
            // the lambda captures.
            hud.sprites.push_back(Sprite(CounterIdleIcon(w, c), 80, 80, [=](cairo_t* cr, int sw, int) {
                CounterIcon(cr, sw, w, c, 0);
            }));
            hud.sprites.push_back(Sprite(CounterLitIcon(w, c), 80, 80, [=](cairo_t* cr, int sw, int) {
                CounterIcon(cr, sw, w, c, 1);
            }));
            hud.sprites.push_back(Sprite(CounterEnemyIcon(w, c), 80, 80, [=](cairo_t* cr, int sw, int) {
                CounterIcon(cr, sw, w, c, 2);
            }));
        }
    hud.sprites.push_back(NineSlice("counter_bg", 72, 44, {22, 22, 22, 22}, [](cairo_t* cr, int w, int h) {
        // The borders add up to the full height (22 + 22 = 44), so there is no middle row to
        // stretch and the pill is meant to grow sideways only. The 28 px between the left and
        // right borders are what stretches.
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 3, 3, w - 6, h - 6, (h - 6) / 2.0); }, Hex(0x2a1a44));
    }));
    // Anger meter: angry mask at the left, four slots at x = 70 + 60 i, y = 14, 54 x 36.
    hud.sprites.push_back(Sprite("anger_frame", 320, 64, [](cairo_t* cr, int w, int h) {
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 3, 3, w - 6, h - 6, 20); }, Hex(0x2a1a44));
        // Slots start at x = 70, 130, 190 and 250, and the last ends at 304 of 320. Size and
        // corner radius match "anger_segment" (54 x 36, radius 10), so change both together.
        for (int i = 0; i < 4; ++i)
            FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 70 + 60 * i, 14, 54, 36, 10); }, Hex(0x140a22), 3);
        GlossShape(cr, [](cairo_t* c) { CirclePath(c, 34, 32, 24); }, palette::kRed, 8, 56);
        InkStroke(cr, [](cairo_t* c) {
            cairo_move_to(c, 20, 22);
            cairo_line_to(c, 31, 29);
            cairo_move_to(c, 48, 22);
            cairo_line_to(c, 37, 29);
            cairo_move_to(c, 26, 44);
            cairo_curve_to(c, 30, 38, 38, 38, 42, 44);
        }, palette::kWhite, 4, 3);
    }));
    hud.sprites.push_back(Sprite("anger_segment", 54, 36, [](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        RoundRectPath(cr, 0, 0, w, h, 10);
        cairo_clip(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.85, 0.3);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 0.4, 0.1);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.05, 0.1);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }));
    for (int c = 0; c < kCharacters; ++c)
        hud.sprites.push_back(Sprite("barra" + D(c), 300, 36, [=](cairo_t* cr, int w, int h) {
            // Same size for both characters' bars and for "barra_bleed", so they can be laid over
            // each other inside one frame.
            Bar(cr, w, h, CharacterColor(c));
        }));
    hud.sprites.push_back(Sprite("barra_bleed", 300, 36, [](cairo_t* cr, int w, int h) {
        Bar(cr, w, h, Hex(0xfff1a8));
    }));
    hud.sprites.push_back(NineSlice("barra_frame", 316, 52, {26, 26, 26, 26}, [](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        // Two outlines under the even-odd rule leave only the ring between them filled. The hole
        // is the canvas less 8 px on each side, 300 x 36 with a radius of 18, which is exactly the
        // shape Bar() fills. The save and restore keep the fill rule from affecting later fills.
        RoundRectPath(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
        RoundRectPath(cr, 8, 8, w - 16, h - 16, (h - 16) / 2.0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        SetColor(cr, palette::kInk);
        cairo_fill(cr);
        cairo_restore(cr);
        RoundRectPath(cr, 5, 5, w - 10, h - 10, (h - 10) / 2.0);
        SetColor(cr, Hex(0x6b5a8a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }));
    for (int c = 0; c < kCharacters; ++c) {
        hud.sprites.push_back(Sprite(S(kLuchadorNames[static_cast<size_t>(c)]) + "00", 300, 300,
                                     [=](cairo_t* cr, int w, int h) { DrawFighterPicture(cr, c, w, h); }));
        hud.sprites.push_back(Sprite("nerdIcon_" + D(c), 200, 200, [=](cairo_t* cr, int w, int) {
            PortraitDisc(cr, c, w);
        }));
        hud.sprites.push_back(Sprite("letrero_" + D(c), 280, 84, [=](cairo_t* cr, int w, int h) {
            ButtonFace(cr, w, h, Darken(CharacterColor(c), 0.15), 16);
            TextStyle st;
            st.size = 46;
            st.bottom = c == 0 ? palette::kYellow : palette::kGold;
            OutlinedText(cr, kCharacterDisplayNames[static_cast<size_t>(c)], w / 2.0, h * 0.42, w * 0.82, st);
        }));
        hud.sprites.push_back(Sprite("versus_barra_" + D(c), 640, 120, [=](cairo_t* cr, int w, int h) {
            const Color col = CharacterColor(c);
            // The slant in pixels: the top edge is shifted this far to the right of the bottom
            // edge, and the stripes lean by the same amount, so they run parallel to the ends.
            const double sl = 40;
            auto path = [&](cairo_t* cc) {
                cairo_move_to(cc, sl + 4, 6);
                cairo_line_to(cc, w - 4, 6);
                cairo_line_to(cc, w - sl - 4, h - 6);
                cairo_line_to(cc, 4, h - 6);
                cairo_close_path(cc);
            };
            GlossShape(cr, path, col, 6, h - 6);
            cairo_save(cr);
            // `path` only appends, so the current path is cleared each time before it is used
            // again for the clip and for the outline.
            cairo_new_path(cr);
            path(cr);
            cairo_clip(cr);
            for (double x = -h; x < w; x += 46) {
                cairo_move_to(cr, x, h);
                cairo_line_to(cr, x + sl, 0);
                cairo_line_to(cr, x + sl + 16, 0);
                cairo_line_to(cr, x + 16, h);
                cairo_close_path(cr);
            }
            cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_new_path(cr);
            path(cr);
            // GlossShape has already drawn this outline, but the stripes were painted over its
            // inner half, so it is stroked once more on top.
            SetColor(cr, palette::kInk);
            cairo_set_line_width(cr, kOutline);
            cairo_stroke(cr);
        }));
    }
    hud.sprites.push_back(Sprite("versus_vs", 200, 160, [](cairo_t* cr, int w, int h) {
        std::vector<std::pair<double, double>> st;
        StarPoints(st, w / 2.0, h / 2.0, 12, h * 0.5 - 4, h * 0.34, -90);
        GlossShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, st, 3); }, palette::kYellow, 0, h);
        TextStyle ts;
        ts.size = 84;
        ts.top = palette::kWhite;
        ts.bottom = palette::kRed;
        OutlinedText(cr, "VS", w / 2.0, h / 2.0, w * 0.7, ts);
    }));
    struct B {
        // The lambda below copies the whole struct, because the list it comes from is gone after
        // the loop. The pointers inside stay valid since they refer to string literals.
        const char* name;
        const char* text;
        Color ribbon;
    };
    for (const B& b : {B{"good_job", "GOOD JOB!", palette::kGreen}, B{"good_job_es", "¡BIEN HECHO!", palette::kGreen},
                       B{"good_job_fr", "BIEN JOUÉ !", palette::kGreen}, B{"ko_banner", "K.O.!", palette::kRed},
                       B{"final_round", "FINAL ROUND", Hex(0xb0102a)}, B{"round_final", "RONDA FINAL", Hex(0xb0102a)}})
        hud.sprites.push_back(Sprite(b.name, 520, 150, [=](cairo_t* cr, int w, int h) {
            Banner(cr, w, h, b.text, b.ribbon, palette::kWhite, palette::kYellow);
        }));
    const struct {
        const char* name;
        bool sound, music, slash;
    } mutes[3] = {{"Btn_MusicNSounds", true, true, false}, {"Btn_MuteMusic", false, true, true},
                  {"Btn_MuteAll", true, false, true}};
    for (const auto& m : mutes)
        hud.sprites.push_back(Sprite(m.name, 96, 96, [=](cairo_t* cr, int w, int) {
            // Grey when something is crossed out, purple when everything is on.
            GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0, w / 2.0 - 4); },
                       m.slash ? palette::kGrey : palette::kPurple, 4, w - 4);
            cairo_save(cr);
            // The glyph box is 0.64 of the width and starts at 0.18, which centres it on the disc:
            // 17.3 + 61.4 + 17.3 = 96.
            cairo_translate(cr, w * 0.18, w * 0.18);
            const double s = w * 0.64;
            if (m.sound && m.music) {
                // Both on: speaker with a small note beside it.
                SpeakerGlyph(cr, s, true, false, false);
                cairo_translate(cr, s * 0.42, -s * 0.12);
                // The note is drawn at 0.55 of the speaker's size. Its outline is passed as
                // kOutline / 0.55, about 9.1, which the scale brings back to 5.
                cairo_scale(cr, 0.55, 0.55);
                SpeakerGlyph(cr, s, false, true, false, kOutline / 0.55);
            } else {
                SpeakerGlyph(cr, s, m.sound, m.music, m.slash);
            }
            cairo_restore(cr);
        }));
}

void AddUiSprites(AtlasDef& ui) {
    ui.sprites.push_back(NineSlice("panel", 120, 120, {40, 40, 40, 40}, [](cairo_t* cr, int w, int h) {
        // The same plate drawn twice, the darker one 6 px lower, so its lower edge shows as a lip.
        // The 40 px borders enclose the 30 px corners and the lip, so neither is stretched.
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 3, 9, w - 6, h - 12, 30); }, Darken(palette::kCream, 0.35));
        GlossShape(cr, [&](cairo_t* c) { RoundRectPath(c, 3, 3, w - 6, h - 12, 30); }, palette::kCream, 0, h, kOutline,
                   false);
    }));
    ui.sprites.push_back(NineSlice("panel_dark", 120, 120, {40, 40, 40, 40}, [](cairo_t* cr, int w, int h) {
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 3, 3, w - 6, h - 6, 30); }, WithAlpha(Hex(0x2a1a44), 0.92));
        // The inner rim is 6 px inside the plate and its radius is 6 smaller (24 against 30),
        // which keeps the corners concentric.
        RoundRectPath(cr, 9, 9, w - 18, h - 18, 24);
        SetColor(cr, WithAlpha(Hex(0x8b6ad0), 0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }));
    ui.sprites.push_back(NineSlice("panel_header", 240, 80, {60, 0, 60, 0}, [](cairo_t* cr, int w, int h) {
        // The ends are notched 20 px deep. The 60 px side borders protect them when the header is
        // widened; top and bottom have no border, so its height scales as a whole.
        GlossShape(cr, [&](cairo_t* c) {
            cairo_move_to(c, 4, 10);
            cairo_line_to(c, w - 4, 10);
            cairo_line_to(c, w - 24, h / 2.0);
            cairo_line_to(c, w - 4, h - 10);
            cairo_line_to(c, 4, h - 10);
            cairo_line_to(c, 24, h / 2.0);
            cairo_close_path(c);
        }, palette::kRed, 10, h - 10);
    }));
    const struct {
        const char* name;
        Color c;
    } buttons[5] = {{"button_green", palette::kGreen}, {"button_blue", palette::kBlue}, {"button_red", palette::kRed},
                    {"button_yellow", palette::kYellow}, {"button_grey", palette::kGrey}};
    for (const auto& b : buttons)
        ui.sprites.push_back(NineSlice(b.name, 160, 100, {44, 44, 44, 40}, [=](cairo_t* cr, int w, int h) {
            ButtonFace(cr, w, h, b.c, 30);
        }));
    ui.sprites.push_back(Sprite("button_round", 110, 110, [](cairo_t* cr, int w, int) {
        // A dark disc 5 px lower and 3 px larger sits behind the face, so it shows mostly at the
        // bottom as the button's thickness.
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0 + 3, w / 2.0 - 5); }, Darken(palette::kPurple, 0.35),
                   0, w, kOutline, false);
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0 - 2, w / 2.0 - 8); }, palette::kPurple, 0, w);
    }));
    ui.sprites.push_back(Sprite("consumable_button", 130, 150, [](cairo_t* cr, int w, int h) {
        ButtonFace(cr, w, h, Hex(0x5a3aa0), 26);
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 14, 12, w - 28, w - 28, 20); }, WithAlpha(Hex(0x2a1a44), 0.6),
                  0);
    }));
    ui.sprites.push_back(NineSlice("pill", 100, 48, {24, 24, 24, 24}, [](cairo_t* cr, int w, int h) {
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 3, 3, w - 6, h - 6, (h - 6) / 2.0); }, palette::kCream);
    }));
    // The flags are on the shared page: the settings panel shows them on every screen.
    for (const char* flag : {"en", "es", "fr"}) {
        const std::string which = flag;
        ui.sprites.push_back(Sprite("flag_" + which, 96, 64, [=](cairo_t* cr, int w, int h) { Flag(cr, which, w, h); }));
    }
    // The volume slider: a dark groove, the gold fill that grows along it, the knob.
    ui.sprites.push_back(NineSlice("slider_track", 64, 32, {15, 15, 15, 15}, [](cairo_t* cr, int w, int h) {
        // The fill sprite has the same size and borders as this groove but is inset by 5 px
        // instead of 2, so a 3 px dark rim stays visible round the gold. The 15 px borders cover
        // the round ends (radius 14 here, 11 there).
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 2, 2, w - 4, h - 4, (h - 4) / 2.0); }, Hex(0x2a1a44), 2);
    }));
    ui.sprites.push_back(NineSlice("slider_fill", 64, 32, {15, 15, 15, 15}, [](cairo_t* cr, int w, int h) {
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 5, 5, w - 10, h - 10, (h - 10) / 2.0); }, palette::kGold, 0);
    }));
    ui.sprites.push_back(Sprite("slider_knob", 64, 64, [](cairo_t* cr, int w, int) {
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0, w / 2.0 - 6); }, palette::kCream, 0, w);
    }));
    for (const char* icon : {"pause", "play", "home", "restart", "store", "close", "back", "next", "leaderboard",
                             "video", "coin", "check", "star", "login", "turns", "settings"}) {
        const std::string which = icon;
        ui.sprites.push_back(Sprite("icon_" + which, 64, 64, [=](cairo_t* cr, int w, int) {
            // Leaves 4 px on each side for the outlines, so the glyph gets 56 of the 64 px. Each
            // name in the list above must match a branch in IconGlyph, or its sprite comes out
            // blank.
            cairo_translate(cr, 4, 4);
            IconGlyph(cr, which, w - 8);
        }));
    }
    ui.sprites.push_back(Sprite("title_logo", 600, 300, [](cairo_t* cr, int w, int h) {
        std::vector<std::pair<double, double>> st;
        StarPoints(st, w / 2.0, h / 2.0, 16, h * 0.5 - 6, h * 0.4, -90);
        // The burst is stretched as a path only, so its outline keeps one width all round.
        GlossShape(cr, [&](cairo_t* c) {
            // Stretches the star about its own centre: its tips reach 144 * 1.9 = 274 px to each
            // side of a canvas 300 px wide on either side of the middle.
            cairo_save(c);
            cairo_translate(c, w / 2.0, h / 2.0);
            cairo_scale(c, 1.9, 1.0);
            cairo_translate(c, -w / 2.0, -h / 2.0);
            RoundedPolygonPath(c, st, 4);
            cairo_restore(c);
        }, palette::kYellow, 0, h);
        TextStyle a;
        a.size = 118;
        a.top = palette::kWhite;
        a.bottom = palette::kRed;
        OutlinedText(cr, "LUCHA", w / 2.0, h * 0.33, w * 0.78, a);
        TextStyle b = a;
        b.bottom = palette::kBlue;
        OutlinedText(cr, "LINK", w / 2.0 + 30, h * 0.7, w * 0.5, b);
        // A chain of three tiles beside "LINK".
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            // The tiles sit at x = 96, 130 and 164. "LINK" is centred at 330 and at most 300 px
            // wide, so it starts no further left than 180.
            cairo_translate(cr, w * 0.16 + i * 34, h * 0.7);
            DrawElement(cr, 15, 0, i, 0, {});
            cairo_restore(cr);
        }
    }));
    ui.sprites.push_back(Sprite("app_icon", 256, 256, [](cairo_t* cr, int w, int h) { DrawAppIcon(cr, w, h); }));
    for (int i = 0; i < 3; ++i)
        ui.sprites.push_back(Sprite("coin_pack_" + D(i), 160, 160, [=](cairo_t* cr, int w, int h) {
            const int stacks = i + 1;
            for (int s = 0; s < stacks; ++s) {
                // Spreads the stacks evenly about the middle, 40 px apart: one stands at x = 80,
                // two at 60 and 100, three at 40, 80 and 120.
                const double x = w / 2.0 + (s - (stacks - 1) / 2.0) * 40;
                // Larger packs have taller stacks, and every second stack is one coin lower: 3 for
                // the first pack, 5 and 4 for the second, 7, 6 and 7 for the third.
                const int coins = 3 + i * 2 - s % 2;
                for (int k = coins - 1; k >= 0; --k) {
                    const double y = h - 30 - k * 12;
                    // Flattened as a path only, so the rim keeps its width.
                    GlossShape(cr, [&](cairo_t* c) {
                        cairo_save(c);
                        cairo_translate(c, x, y);
                        cairo_scale(c, 1, 0.45);
                        CirclePath(c, 0, 0, 26);
                        cairo_restore(c);
                    }, palette::kGold, y - 12, y + 12);
                }
            }
            cairo_save(cr);
            // The large coin is centred and rises with the height of the stacks: its top is at y =
            // 38, 24 and 10 for the three packs.
            cairo_translate(cr, w / 2.0 - 26, 10 + (2 - i) * 14);
            IconGlyph(cr, "coin", 52);
            cairo_restore(cr);
        }));
}

void AddTitleChoiceSprites(AtlasDef& title) {
    for (int c = 0; c < kCharacters; ++c)
        title.sprites.push_back(Sprite("char_icon_" + D(c), 140, 140, [=](cairo_t* cr, int w, int) {
            PortraitDisc(cr, c, w);
        }));
    title.sprites.push_back(Sprite("char_bg_selected", 320, 420, [](cairo_t* cr, int w, int h) {
        // The glow fades to fully clear at its edge, so the sprite has no hard border above or
        // below. The rays are drawn over it from the same centre, each 9 degrees wide with 22.5
        // degrees between their starts.
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2.0, h * 0.45, 10, w / 2.0, h * 0.45, h * 0.55);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.6, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 0.75, 0.2, 0.5);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.6, 0.1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h * 0.45);
        RaysPath(cr, h, 16, M_PI / 20);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_fill(cr);
        cairo_restore(cr);
    }));
}

void AddCampaignSprites(AtlasDef& campaign) {
    // Shared by the world cards and the arcade cards. It captures nothing and is copied into each
    // sprite's lambda, so it can be called after this function has returned. An empty `label`
    // leaves out the number badge.
    auto card = [](cairo_t* cr, int w, int h, const std::function<void(cairo_t*, double, double)>& scene, bool locked,
                   const std::string& label) {
        cairo_save(cr);
        RoundRectPath(cr, 4, 4, w - 8, h - 8, 28);
        cairo_clip(cr);
        scene(cr, w, h);
        if (locked) {
            // Greyed out and dimmed, with a padlock.
            cairo_set_source_rgba(cr, 0.25, 0.22, 0.3, 1);
            // This operator keeps the hue and lightness of what is already painted and takes only
            // the saturation of the source, here a near grey. The operator must go back to OVER
            // before the next paint, which is meant to darken the card.
            cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_set_source_rgba(cr, 0.08, 0.04, 0.14, 0.55);
            cairo_paint(cr);
        }
        cairo_restore(cr);
        // Outline, badge and padlock come after the restore, so the clip does not cut them and the
        // dimming of a locked card does not touch them.
        RoundRectPath(cr, 4, 4, w - 8, h - 8, 28);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, kOutline);
        cairo_stroke(cr);
        if (!label.empty()) {
            GlossShape(cr, [&](cairo_t* c) { CirclePath(c, 50, 50, 32); }, palette::kYellow, 18, 82);
            TextStyle st;
            st.size = 44;
            st.outline = kOutline * 1.2;
            st.shadow = false;
            st.top = palette::kWhite;
            st.bottom = palette::kWhite;
            OutlinedText(cr, label, 50, 50, 60, st);
        }
        if (locked) Padlock(cr, w / 2.0, h * 0.45, w * 0.34);
    };
    for (int wd = 0; wd < kWorlds; ++wd) {
        for (int locked = 0; locked < 2; ++locked) {
            // Sprite names count worlds from 0, while the label printed on the card counts from 1:
            // "campaign_0" shows a 1.
            const std::string name = "campaign_" + D(wd) + (locked ? "_locked" : "");
            campaign.sprites.push_back(Sprite(name, 360, 480, [=](cairo_t* cr, int w, int h) {
                card(cr, w, h, [=](cairo_t* c, double ww, double hh) {
                    DrawWorldScene(c, wd, ww, hh);
                    // The world's board tile family, front and centre.
                    for (int k = 0; k < 4; ++k) {
                        cairo_save(c);
                        // The four tiles stand at 0.2, 0.4, 0.6 and 0.8 of the width, one for each
                        // colour id from 0 to 3.
                        cairo_translate(c, ww * (0.2 + 0.2 * k), hh * 0.88);
                        DrawElement(c, 26, wd, k, 0, {});
                        cairo_restore(c);
                    }
                }, locked != 0, D(wd + 1));
            }));
        }
        campaign.sprites.push_back(Sprite("belt_medal_" + D(wd), 160, 100, [=](cairo_t* cr, int w, int h) {
            const Color strap = Darken(WorldColor(wd), 0.25);
            FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 4, h * 0.32, w - 8, h * 0.36, 12); }, strap);
            std::vector<std::pair<double, double>> plate;
            // A rotation of 22.5 degrees turns the octagon so that it has flat sides, not corners,
            // at the top, bottom, left and right.
            RegularPolygonPoints(plate, w / 2.0, h / 2.0, 8, h * 0.46, 22.5);
            GlossShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, plate, 6); }, palette::kGold, 4, h - 4);
            cairo_save(cr);
            cairo_translate(cr, w / 2.0, h / 2.0);
            // The remainder keeps the colour id within 0 to 3, so world 4 uses colour 0 again.
            DrawElement(cr, 16, wd, wd % 4, 0, {});
            cairo_restore(cr);
        }));
    }
    campaign.sprites.push_back(Sprite("belt_medal_empty", 160, 100, [](cairo_t* cr, int w, int h) {
        // Strap and plate have the same measures as in "belt_medal_", so an empty place and a
        // filled one line up.
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 4, h * 0.32, w - 8, h * 0.36, 12); }, Hex(0x6b6478));
        std::vector<std::pair<double, double>> plate;
        RegularPolygonPoints(plate, w / 2.0, h / 2.0, 8, h * 0.46, 22.5);
        FlatShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, plate, 6); }, Hex(0x9a93a8));
        TextStyle st;
        st.size = 40;
        st.shadow = false;
        st.top = Hex(0xd8d2e0);
        st.bottom = Hex(0xd8d2e0);
        st.outline = kOutline;
        OutlinedText(cr, "?", w / 2.0, h / 2.0, w, st);
    }));
    for (int locked = 0; locked < 2; ++locked)
        campaign.sprites.push_back(Sprite(locked ? "arcade_locked" : "arcade", 360, 480, [=](cairo_t* cr, int w, int h) {
            card(cr, w, h, [](cairo_t* c, double ww, double hh) {
                // The arcade card borrows the last world's scene. Its title is part of the scene,
                // so a locked card greys and dims it too.
                DrawWorldScene(c, 4, ww, hh);
                TextStyle st;
                st.size = 70;
                st.top = Hex(0x7df0ff);
                st.bottom = Hex(0xd27dff);
                OutlinedText(c, "ARCADE", ww / 2, hh * 0.3, ww * 0.8, st);
            }, locked != 0, "");
        }));
    campaign.sprites.push_back(Sprite(S(kLockSprite), 112, 112, [](cairo_t* cr, int w, int h) {
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, h / 2.0, 42); }, palette::kGrey, 14, h - 14);
        Padlock(cr, w / 2.0, h * 0.47, 52);
    }));
    campaign.sprites.push_back(Sprite("round_marker", 64, 64, [](cairo_t* cr, int w, int h) {
        std::vector<std::pair<double, double>> st;
        StarPoints(st, w / 2.0, h / 2.0 + 2, 5, 28, 13);
        GlossShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, st, 3); }, palette::kYellow, 4, h - 4);
    }));
    campaign.sprites.push_back(Sprite("round_marker_mask", 64, 64, [](cairo_t* cr, int w, int h) {
        CirclePath(cr, w / 2.0, h / 2.0, 30);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }));
    campaign.sprites.push_back(Sprite("ranking_tab", 240, 90, [](cairo_t* cr, int w, int h) {
        // The shape is 30 px taller than the canvas, so its lower corners and bottom outline fall
        // outside and the tab is open at the foot. The selected tab below is built the same way.
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 4, 4, w - 8, h + 30, 24); }, Hex(0x5a3aa0));
    }));
    campaign.sprites.push_back(Sprite("ranking_tab_selected", 240, 90, [](cairo_t* cr, int w, int h) {
        GlossShape(cr, [&](cairo_t* c) { RoundRectPath(c, 4, 4, w - 8, h + 30, 24); }, palette::kYellow, 4, h);
    }));
    for (int sel = 0; sel < 2; ++sel)
        campaign.sprites.push_back(Sprite(sel ? "ranking_world_holder_selected" : "ranking_world_holder", 110, 110,
                                          [=](cairo_t* cr, int w, int) {
            // The disc ends 10 px from the canvas edge, which leaves room for the glow. It is
            // drawn first so that the disc covers its inner half.
            if (sel) Glow(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0, w / 2.0 - 12); }, palette::kYellow, 10);
            GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0, w / 2.0 - 10); },
                       sel ? palette::kYellow : Hex(0x5a3aa0), 10, w - 10);
        }));
    for (int wd = 0; wd < kWorlds; ++wd)
        for (int sel = 0; sel < 2; ++sel)
            campaign.sprites.push_back(Sprite("ranking_world_" + D(wd + 1) + (sel ? "_selected" : ""), 80, 80,
                                              [=](cairo_t* cr, int w, int h) {
                cairo_save(cr);
                CirclePath(cr, w / 2.0, h / 2.0, w / 2.0 - 4);
                cairo_clip(cr);
                DrawWorldScene(cr, wd, w, h);
                // Worlds that are not selected are dimmed under the clip and get a dark rim
                // instead of a white one.
                if (!sel) {
                    cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.35);
                    cairo_paint(cr);
                }
                cairo_restore(cr);
                CirclePath(cr, w / 2.0, h / 2.0, w / 2.0 - 4);
                SetColor(cr, sel ? palette::kWhite : palette::kInk);
                cairo_set_line_width(cr, kOutline);
                cairo_stroke(cr);
                // The number on its own dark badge: over the ropes it did not read.
                FlatShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, h / 2.0, w * 0.24); },
                          WithAlpha(Hex(0x2a1a44), 0.9), kOutline * 0.6);
                TextStyle st;
                st.shadow = false;
                st.outline = 4;
                // The badge has a radius of 19.2 px. The digit aims at a cap height of 24 px and
                // may be 40 px wide, so its height normally sets the size.
                FittedText(cr, {D(wd + 1)}, w / 2.0, h / 2.0, w * 0.5, w * 0.3, st);
            }));
    AddRankingSprites(campaign);
}

void AddPlaceSprites(AtlasDef& places) {
    for (int w = 0; w < kWorlds; ++w)
        places.sprites.push_back(Sprite("Place_" + D(w), 640, 480, [=](cairo_t* cr, int sw, int sh) {
            // The full scene with nothing over it, at the size of the sprite. The canvas sizes are
            // `sw` and `sh` because `w` is the world here.
            DrawWorldScene(cr, w, sw, sh);
        }));
}

}  // namespace artgen
