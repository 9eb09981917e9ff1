// The sign-in screens: field, provider buttons, the mask emblem, the belt,
// the error and offline icons.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sprites.h"

namespace artgen {
namespace {

// A luchador mask: the head shape, eye holes and a centre stripe.
void MaskShape(cairo_t* cr, double w, double h, Color face, Color trim) {
    auto head = [&](cairo_t* c) {
        cairo_move_to(c, w * 0.5, h * 0.06);
        cairo_curve_to(c, w * 0.95, h * 0.06, w * 0.96, h * 0.55, w * 0.82, h * 0.80);
        cairo_curve_to(c, w * 0.70, h * 0.97, w * 0.30, h * 0.97, w * 0.18, h * 0.80);
        cairo_curve_to(c, w * 0.04, h * 0.55, w * 0.05, h * 0.06, w * 0.5, h * 0.06);
        cairo_close_path(c);
    };
    GlossShape(cr, head, face, 0, h);
    FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, w * 0.44, h * 0.08, w * 0.12, h * 0.42, w * 0.05); }, trim, 0);
    for (int side = -1; side <= 1; side += 2) {
        auto eye = [&](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, w * (0.5 + 0.19 * side), h * 0.50);
            cairo_rotate(c, side * 0.35);
            cairo_scale(c, w * 0.15, h * 0.085);
            cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(c);
        };
        FlatShape(cr, eye, trim, 3);
        FlatShape(cr, [&](cairo_t* c) { CirclePath(c, w * (0.5 + 0.19 * side), h * 0.50, w * 0.05); }, palette::kWhite, 0);
    }
    FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, w * 0.36, h * 0.70, w * 0.28, h * 0.07, h * 0.03); }, trim, 0);
}

}  // namespace

void AddLoginSprites(AtlasDef& ui) {
    ui.sprites.push_back(NineSlice("login_field", 120, 80, {30, 30, 30, 30}, [](cairo_t* cr, int w, int h) {
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 4, 6, w - 8, h - 10, 22); }, Darken(palette::kCream, 0.25), 4);
        FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 8, 10, w - 16, h - 18, 18); }, palette::kWhite, 0);
    }));
    ui.sprites.push_back(NineSlice("login_facebook", 160, 100, {44, 44, 44, 40}, [](cairo_t* cr, int w, int h) {
        ButtonFace(cr, w, h, Hex(0x3b5cc4), 30);
    }));
    ui.sprites.push_back(NineSlice("login_apple", 160, 100, {44, 44, 44, 40}, [](cairo_t* cr, int w, int h) {
        ButtonFace(cr, w, h, Hex(0x2b2b33), 30);
    }));
    ui.sprites.push_back(Sprite("login_mask", 160, 160, [](cairo_t* cr, int w, int h) {
        MaskShape(cr, w, h, palette::kRed, palette::kGold);
    }));
    ui.sprites.push_back(Sprite("login_social_badge", 120, 120, [](cairo_t* cr, int w, int) {
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0, w / 2.0 - 6); }, Hex(0x3b5cc4), 0, w);
        TextStyle st;
        st.size = w * 0.55;
        OutlinedText(cr, "f", w / 2.0, w / 2.0 + 4, w * 0.8, st);
    }));
    ui.sprites.push_back(Sprite("login_belt", 240, 120, [](cairo_t* cr, int w, int h) {
        GlossShape(cr, [&](cairo_t* c) { RoundRectPath(c, 6, h * 0.34, w - 12, h * 0.32, 12); }, Hex(0x7a3b1a), h * 0.34, h * 0.66);
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, h / 2.0, h * 0.40); }, palette::kGold, 0, h);
        std::vector<std::pair<double, double>> star;
        StarPoints(star, w / 2.0, h / 2.0, 5, h * 0.24, h * 0.11);
        FlatShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, star, 2); }, palette::kRed, 3);
    }));
    ui.sprites.push_back(Sprite("login_error_icon", 120, 120, [](cairo_t* cr, int w, int) {
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0, w / 2.0 - 6); }, palette::kRed, 0, w);
        TextStyle st;
        st.size = w * 0.6;
        OutlinedText(cr, "!", w / 2.0, w / 2.0 + 4, w * 0.8, st);
    }));
    ui.sprites.push_back(Sprite("login_offline_icon", 120, 120, [](cairo_t* cr, int w, int) {
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, w / 2.0, w / 2.0 - 6); }, palette::kOrange, 0, w);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColor(cr, palette::kWhite);
        for (int i = 0; i < 3; ++i) {
            cairo_set_line_width(cr, 7);
            cairo_arc(cr, w / 2.0, w * 0.70, w * (0.14 + 0.12 * i), M_PI * 1.22, M_PI * 1.78);
            cairo_stroke(cr);
        }
        cairo_set_line_width(cr, 9);
        SetColor(cr, palette::kInk);
        cairo_move_to(cr, w * 0.25, w * 0.25);
        cairo_line_to(cr, w * 0.75, w * 0.75);
        cairo_stroke(cr);
    }));
}

}  // namespace artgen
