// Move announcements, the fighters' effect images and the particle textures.
// Particle textures are white or grey so the presets can tint them; only the
// coin keeps its gold.

#include <cmath>

#include "tools/artgen/ArtNames.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sprites.h"

namespace artgen {

namespace {

// A burst filling the w x h box (or `size` of it, centred).
void ComicBurst(cairo_t* cr, double w, double h, Color c, int spikes, double inner = 0.78, double size = 1.0) {
    // The star is built on a unit circle around the origin and stretched afterwards, so one set of
    // points fits a box of any proportions; inner is therefore a fraction of the outer radius, not
    // pixels.
    std::vector<std::pair<double, double>> st;
    StarPoints(st, 0, 0, spikes, 1.0, inner, -90);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Leaves 6 pixels of margin on each side before size is applied: a 460 x 150 box gives radii
    // of 224 and 69. The box must be more than 12 pixels in both directions.
    cairo_scale(cr, (w / 2 - 6) * size, (h / 2 - 6) * size);
    cairo_new_path(cr);
    // The corner radius of 0.04 is in unit space as well, so it grows with the box.
    RoundedPolygonPath(cr, st, 0.04);
    cairo_restore(cr);
    // Restoring the state undoes the scale but keeps the current path. Copying it only now yields
    // the points in the caller's coordinates, so the lambda can append them again under the
    // unscaled matrix. The copy has to live until GlossShape returns.
    cairo_path_t* p = cairo_copy_path(cr);
    GlossShape(cr, [&](cairo_t* cc) { cairo_append_path(cc, p); }, c, 0, h);
    cairo_path_destroy(p);
}

// The move's name as large as the burst allows: long names break into two
// lines when that makes the letters taller than one squeezed line would.
void MoveName(cairo_t* cr, int w, int h, std::string_view text, int character) {
    ComicBurst(cr, w, h, character == 0 ? palette::kYellow : palette::kOrange, 18, 0.84);
    TextStyle st;
    st.top = palette::kWhite;
    st.bottom = Lighten(CharacterColor(character), 0.2);
    st.outline = 8;
    const std::string name(text);
    std::vector<std::string> lines{name};
    // For the 460 x 150 sprites these limits are 368 wide, 60 for one line and 96 for two.
    const double boxW = w * 0.8, oneCap = h * 0.4, twoCap = h * 0.64;
    const size_t mid = name.size() / 2;
    size_t cut = std::string::npos;
    // Finds the space nearest the middle of the name. Distances are taken larger minus smaller
    // because size_t would wrap below zero. On a tie the earlier space stays: "AB CDE FG" has mid
    // 4 and spaces at 2 and 6, so it splits into "AB" and "CDE FG". A name without spaces leaves
    // cut at npos and goes straight to the single line.
    for (size_t i = name.find(' '); i != std::string::npos; i = name.find(' ', i + 1))
        if (cut == std::string::npos || (i > mid ? i - mid : mid - i) < (cut > mid ? cut - mid : mid - cut)) cut = i;
    if (cut != std::string::npos) {
        const std::vector<std::string> two{name.substr(0, cut), name.substr(cut + 1)};
        // Two lines must win by more than a tenth: if one line fits at 40, two need over 44. They
        // also get a tenth less width, since the burst narrows above and below its middle.
        if (FittedCap(cr, two, boxW * 0.9, twoCap, st) > FittedCap(cr, lines, boxW, oneCap, st) * 1.1) {
            FittedText(cr, two, w / 2.0, h / 2.0, boxW * 0.9, twoCap, st);
            return;
        }
    }
    FittedText(cr, lines, w / 2.0, h / 2.0, boxW, oneCap, st);
}

// White dot whose opacity falls from alpha at the centre to 45% of it halfway out and nothing at
// the rim. The gradient follows the matrix in force here, so callers get ellipses and streaks by
// scaling first and drawing a unit dot.
void SoftDot(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

void AddFxSprites(AtlasDef& fx) {
    for (int i = 0; i < kCharacters * kMovesPerCharacter; ++i) {
        // Moves are numbered in consecutive blocks per character, so integer division recovers the
        // owner. Both name tables need an entry for every i.
        const int character = i / kMovesPerCharacter;
        // The painters capture by value, so they don't depend on loop variables that are gone once
        // the iteration ends.
        fx.sprites.push_back(Sprite(MoveNameSprite(false, i), 460, 150, [=](cairo_t* cr, int w, int h) {
            MoveName(cr, w, h, kMoveNamesEng[static_cast<size_t>(i)], character);
        }));
        fx.sprites.push_back(Sprite(MoveNameSprite(true, i), 460, 150, [=](cairo_t* cr, int w, int h) {
            MoveName(cr, w, h, kMoveNamesSpa[static_cast<size_t>(i)], character);
        }));
    }
    for (int c = 0; c < kCharacters; ++c) {
        fx.sprites.push_back(Sprite("fx_" + D(c), 340, 200, [=](cairo_t* cr, int w, int h) {
            ComicBurst(cr, w, h, Lighten(CharacterColor(c), 0.25), 14);
            // Drawn second so that the white core lies on top; at 0.55 its radii are about 90 x 52
            // inside the tinted 164 x 94.
            ComicBurst(cr, w, h, palette::kWhite, 10, 0.78, 0.55);
        }));
        fx.sprites.push_back(Sprite("subfx_" + D(c), 160, 200, [=](cairo_t* cr, int w, int h) {
            // Speed streaks trailing behind a blow.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int k = 0; k < 5; ++k) {
                // Rows sit at 30, 64, 98, 132 and 166 of 200. The modulo staggers the lengths to
                // 80, 128, 112, 96 and 80, and all streaks share the right end at 146.
                const double y = h * (0.15 + 0.17 * k), len = w * (0.5 + 0.1 * ((k * 3) % 4));
                InkStroke(cr, [&](cairo_t* cc) {
                    cairo_move_to(cc, w - 14, y);
                    cairo_line_to(cc, w - 14 - len, y);
                }, k % 2 ? palette::kWhite : Lighten(CharacterColor(c), 0.4), 10);
            }
        }));
    }

    // Particle textures.
    fx.sprites.push_back(Sprite("particle_soft", 64, 64, [](cairo_t* cr, int w, int) { SoftDot(cr, w / 2.0, w / 2.0, w / 2.0, 1); }));
    fx.sprites.push_back(Sprite("particle_spark", 64, 16, [](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        // The round dot is squashed into a 64 x 16 glow, then a solid ellipse of a third of the
        // width and a sixth of the height as radii gives it a hard core.
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, w / 2.0, h / 2.0);
        SoftDot(cr, 0, 0, 1, 1);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, w / 3.0, h / 6.0);
        CirclePath(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }));
    fx.sprites.push_back(Sprite("particle_star", 64, 64, [](cairo_t* cr, int w, int) {
        std::vector<std::pair<double, double>> st;
        StarPoints(st, w / 2.0, w / 2.0 + 2, 5, w * 0.46, w * 0.2);
        RoundedPolygonPath(cr, st, 3);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // Preserving the path lets the grey rim stroke the same outline; the rim stays darker than
        // the body after tinting.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.55, 0.55, 0.6, 1);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }));
    fx.sprites.push_back(Sprite("particle_confetti", 32, 20, [](cairo_t* cr, int w, int h) {
        RoundRectPath(cr, 2, 2, w - 4, h - 4, 3);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // Shades the lower half, from 10 down to 18, which is the bottom edge of the rounded
        // rectangle.
        cairo_rectangle(cr, 2, h / 2.0, w - 4, h / 2.0 - 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
        cairo_fill(cr);
    }));
    fx.sprites.push_back(Sprite("particle_coin", 48, 48, [](cairo_t* cr, int w, int) {
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0, w / 2.0 - 5); }, palette::kGold, 4, w - 4);
        CirclePath(cr, w / 2.0, w / 2.0, w * 0.26);
        SetColor(cr, WithAlpha(Darken(palette::kGold, 0.35), 0.8));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }));
    fx.sprites.push_back(Sprite("particle_lightning", 64, 128, [](cairo_t* cr, int w, int h) {
        std::vector<std::pair<double, double>> bolt{{w * 0.6, 4.0}, {w * 0.2, h * 0.55}, {w * 0.48, h * 0.55},
                                                   {w * 0.32, h - 4.0}, {w * 0.82, h * 0.4}, {w * 0.54, h * 0.4},
                                                   {w * 0.8, 4.0}};
        cairo_save(cr);
        RoundedPolygonPath(cr, bolt, 2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, 10);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The halo goes first and keeps the path; the fill then covers its inner half, leaving 5
        // translucent pixels outside the bolt.
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_restore(cr);
    }));
    fx.sprites.push_back(Sprite("particle_drop", 40, 56, [](cairo_t* cr, int w, int h) {
        // Placing the centre from the bottom up keeps 4 pixels below the drop: r is 15.2 and cy
        // 36.8, so it ends at 52.
        const double r = w * 0.38, cx = w / 2.0, cy = h - r - 4;
        cairo_move_to(cr, cx, 4);
        cairo_curve_to(cr, cx + r * 0.5, cy - r, cx + r, cy - r * 0.4, cx + r, cy);
        // With y pointing down, 0 to pi sweeps through the bottom, joining the end of the
        // right-hand curve to the start of the left-hand one.
        cairo_arc(cr, cx, cy, r, 0, M_PI);
        cairo_curve_to(cr, cx - r, cy - r * 0.4, cx - r * 0.5, cy - r, cx, 4);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        CirclePath(cr, cx - r * 0.35, cy - r * 0.2, r * 0.22);
        cairo_set_source_rgba(cr, 0.7, 0.7, 0.75, 1);
        cairo_fill(cr);
    }));
    fx.sprites.push_back(Sprite("particle_smoke", 96, 96, [](cairo_t* cr, int w, int) {
        // Each row is centre x, centre y and radius as fractions of the width. With the 1.3 factor
        // below, the largest puff has a radius of about 37 and all five stay inside the 96 pixels.
        const double pts[5][3] = {{0.5, 0.55, 0.3}, {0.32, 0.6, 0.22}, {0.68, 0.6, 0.22}, {0.42, 0.38, 0.22}, {0.6, 0.4, 0.2}};
        for (const auto& p : pts) SoftDot(cr, w * p[0], w * p[1], w * p[2] * 1.3, 0.7);
    }));
    fx.sprites.push_back(Sprite("particle_ring", 96, 96, [](cairo_t* cr, int w, int) {
        CirclePath(cr, w / 2.0, w / 2.0, w / 2.0 - 10);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, 14);
        cairo_stroke(cr);
        // Stroking consumed the path, so the circle is laid again. The faint band spans radii 31
        // to 45 and the solid one 35 to 41.
        CirclePath(cr, w / 2.0, w / 2.0, w / 2.0 - 10);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }));
    fx.sprites.push_back(Sprite("particle_heart", 64, 64, [](cairo_t* cr, int w, int) {
        const double s = w;
        // Runs from the bottom tip up the left lobe to the notch, then down the right. The right
        // half mirrors the left (x becomes 1 - x), so a change to one side needs its counterpart.
        cairo_move_to(cr, s / 2, s * 0.86);
        cairo_curve_to(cr, s * 0.1, s * 0.58, s * 0.02, s * 0.3, s * 0.26, s * 0.18);
        cairo_curve_to(cr, s * 0.4, s * 0.12, s * 0.48, s * 0.22, s / 2, s * 0.3);
        cairo_curve_to(cr, s * 0.52, s * 0.22, s * 0.6, s * 0.12, s * 0.74, s * 0.18);
        cairo_curve_to(cr, s * 0.98, s * 0.3, s * 0.9, s * 0.58, s / 2, s * 0.86);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }));
    fx.sprites.push_back(Sprite("particle_flare", 128, 128, [](cairo_t* cr, int w, int) {
        const double c = w / 2.0;
        SoftDot(cr, c, c, c * 0.5, 1);
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            cairo_translate(cr, c, c);
            // The rotation has to precede the scale. The other way round it would merely turn a
            // round dot, and both streaks would lie horizontally instead of crossing.
            cairo_rotate(cr, k * M_PI / 2);
            cairo_scale(cr, c, c * 0.06);
            SoftDot(cr, 0, 0, 1, 1);
            cairo_restore(cr);
        }
    }));
    fx.sprites.push_back(Sprite("particle_shard", 48, 48, [](cairo_t* cr, int w, int h) {
        RoundedPolygonPath(cr, {{w * 0.2, h * 0.8}, {w * 0.5, 4.0}, {w * 0.85, h * 0.7}}, 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.6, 0.6, 0.65, 1);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }));
    fx.sprites.push_back(Sprite("particle_beam", 256, 48, [](cairo_t* cr, int w, int h) {
        // Horizontal beam of the line powerups; fades toward both ends.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        // This gradient is used as a mask rather than a colour: it fades over the outer 15% at
        // each end, about 38 of 256 pixels.
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.15, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.85, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        // The vertical profile is painted into a group so that the mask can multiply it by the
        // horizontal fade. Halfway along an end ramp the centre line has opacity 0.5, and the 0.9
        // stops come out at 0.45.
        cairo_push_group(cr);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, w / 2.0, h / 2.0);
        cairo_rectangle(cr, -1, -1, 2, 2);
        cairo_pattern_t* v = cairo_pattern_create_linear(0, -1, 0, 1);
        cairo_pattern_add_color_stop_rgba(v, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(v, 0.4, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(v, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(v, 0.6, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(v, 1, 1, 1, 1, 0);
        cairo_set_source(cr, v);
        cairo_fill(cr);
        cairo_pattern_destroy(v);
        cairo_restore(cr);
        cairo_pop_group_to_source(cr);
        // Masking needs no path, and the pattern can only be released after it.
        cairo_mask(cr, g);
        cairo_pattern_destroy(g);
    }));
}

}  // namespace artgen
