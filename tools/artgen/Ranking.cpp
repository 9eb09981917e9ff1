// The ranking screen's rows, rank medals, picture frame and the default
// profile picture (a masked wrestler's head on a purple disc).
#include <cmath>

#include "tools/artgen/ArtNames.h"
#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/PackedPage.h"
#include "tools/artgen/Sprites.h"

namespace artgen {
namespace {

void Row(cairo_t* cr, int w, int h, Color fill, Color rim, double rimWidth) {
    FlatShape(cr, [&](cairo_t* c) { RoundRectPath(c, 3, 3, w - 6, h - 6, 22); }, fill);
    RoundRectPath(cr, 8, 8, w - 16, h - 16, 17);
    SetColor(cr, rim);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke(cr);
}

Color MedalColor(int rank) {
    switch (rank) {
        case 1: return palette::kGold;
        case 2: return Hex(0xc9d3e0);
        case 3: return Hex(0xd8894a);
        default: return Hex(0x7a5cc0);
    }
}

// The head of a masked wrestler, centred, in a box of side s.
void MaskedHead(cairo_t* cr, double s, Color mask) {
    const double cx = s / 2;
    // Shoulders.
    FlatShape(cr, [&](cairo_t* c) {
        cairo_move_to(c, s * 0.14, s);
        cairo_curve_to(c, s * 0.16, s * 0.74, s * 0.3, s * 0.68, cx, s * 0.68);
        cairo_curve_to(c, s * 0.7, s * 0.68, s * 0.84, s * 0.74, s * 0.86, s);
        cairo_close_path(c);
    }, Darken(mask, 0.35), s * 0.03);
    // Head.
    FlatShape(cr, [&](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, cx, s * 0.42);
        cairo_scale(c, s * 0.22, s * 0.26);
        cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(c);
    }, mask, s * 0.03);
    // Eye holes with white rims, and the mask's central stripe.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * s * 0.085, s * 0.4);
        cairo_rotate(cr, side * 0.35);
        cairo_scale(cr, s * 0.07, s * 0.045);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, palette::kWhite);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, s * 0.012);
        SetColor(cr, palette::kInk);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx, s * 0.17);
    cairo_line_to(cr, cx, s * 0.33);
    SetColor(cr, WithAlpha(palette::kWhite, 0.8));
    cairo_set_line_width(cr, s * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

}  // namespace

void AddRankingSprites(AtlasDef& atlas) {
    atlas.sprites.push_back(NineSlice("ranking_row", 120, 64, {28, 28, 28, 28}, [](cairo_t* cr, int w, int h) {
        Row(cr, w, h, WithAlpha(Hex(0x2a1a44), 0.92), WithAlpha(Hex(0x8b6ad0), 0.6), 2);
    }));
    atlas.sprites.push_back(NineSlice("ranking_row_own", 120, 64, {28, 28, 28, 28}, [](cairo_t* cr, int w, int h) {
        Row(cr, w, h, WithAlpha(Hex(0x4a2c7a), 0.95), palette::kYellow, 3);
    }));
    for (int rank = 1; rank <= 5; ++rank)
        atlas.sprites.push_back(Sprite("ranking_rank_" + D(rank), 64, 64, [=](cairo_t* cr, int w, int h) {
            if (rank <= 3) {
                std::vector<std::pair<double, double>> st;
                StarPoints(st, w / 2.0, h / 2.0, 12, w / 2.0 - 3, w / 2.0 - 9);
                GlossShape(cr, [&](cairo_t* c) { RoundedPolygonPath(c, st, 2); }, MedalColor(rank), 3, h - 3);
            } else {
                GlossShape(cr, [&](cairo_t* c) { CirclePath(c, w / 2.0, h / 2.0, w / 2.0 - 6); }, MedalColor(rank), 6, h - 6);
            }
            TextStyle st;
            st.shadow = false;
            st.outline = 3;
            FittedText(cr, {D(rank)}, w / 2.0, h / 2.0, w * 0.5, h * 0.34, st);
        }));
    atlas.sprites.push_back(Sprite("ranking_picture_frame", 96, 96, [](cairo_t* cr, int w, int h) {
        CirclePath(cr, w / 2.0, h / 2.0, w / 2.0 - 5);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        SetColor(cr, palette::kWhite);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }));
    atlas.sprites.push_back(Sprite("ranking_default_picture", 128, 128, [](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        CirclePath(cr, w / 2.0, h / 2.0, w / 2.0 - 2);
        cairo_clip(cr);
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2.0, h * 0.4, w * 0.05, w / 2.0, h / 2.0, w / 2.0);
        const Color in = Hex(0x8b6ad0), out = Hex(0x3a2466);
        cairo_pattern_add_color_stop_rgb(g, 0, in.r, in.g, in.b);
        cairo_pattern_add_color_stop_rgb(g, 1, out.r, out.g, out.b);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        MaskedHead(cr, w, Hex(0xb9a6e0));
        cairo_restore(cr);
    }));
}

bool WriteRankingDefaultPicture(const std::vector<AtlasDef>& atlases, const std::filesystem::path& root,
                                std::string& error) {
    for (const AtlasDef& a : atlases)
        for (const SpriteDef& s : a.sprites)
            if (a.global && s.name == "ranking_default_picture" && s.image) {
                std::error_code ec;
                std::filesystem::create_directories(root / "ranking", ec);
                if (ec) {
                    error = "cannot create " + (root / "ranking").string() + ": " + ec.message();
                    return false;
                }
                return WritePackedPage(s.image, root / "ranking" / "default_picture.ltx", error);
            }
    error = "ranking_default_picture was not drawn";
    return false;
}

}  // namespace artgen
