// Title screen art: the two backdrops the character strip cross-fades (the
// arena lit in each character's colour) and the strip's character card.
#include <cairo.h>

#include <cmath>
#include <string>

#include "tools/artgen/ArtNames.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sprites.h"

namespace artgen {

namespace {

// Canvas rows of the title layout (base units from the top, x2 in pixels):
// the ring scene fills 110..350, the strip and buttons lie below it.
constexpr double kRingTop = 220;
constexpr double kRingHeight = 480;

void Spotlight(cairo_t* cr, double x, double topW, double bottomW, double h, Color c) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_move_to(cr, x - topW / 2, 0);
    cairo_line_to(cr, x + topW / 2, 0);
    cairo_line_to(cr, x + bottomW / 2, h);
    cairo_line_to(cr, x - bottomW / 2, h);
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void Vertical(cairo_t* cr, double y0, double y1, Color top, Color bottom, double w) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The arena at night, washed in `c` and lit by spotlights of that colour.
void TitleBackdrop(cairo_t* cr, int character, int w, int h) {
    const Color c = CharacterColor(character);
    const Color night = Hex(0x140a2a);
    // Sky above the ring, the ring scene itself, then the floor of the strip.
    Vertical(cr, 0, kRingTop + 40, Mix(night, c, 0.18), Mix(night, c, 0.45), w);
    cairo_save(cr);
    cairo_translate(cr, 0, kRingTop);
    DrawWorldScene(cr, 0, w, kRingHeight);
    // The character's colour over the arena's own blue.
    cairo_rectangle(cr, 0, 0, w, kRingHeight);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.22);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVERLAY);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_restore(cr);
    // Fade the scene's top edge into the sky.
    Vertical(cr, kRingTop, kRingTop + 70, Mix(night, c, 0.45), WithAlpha(Mix(night, c, 0.45), 0), w);

    // Spotlights from the roof onto the ring.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    const double xs[3] = {w * 0.2, w * 0.5, w * 0.8};
    for (int i = 0; i < 3; ++i) Spotlight(cr, xs[i], 30, 220, kRingTop + kRingHeight * 0.75, Lighten(c, 0.35));
    cairo_restore(cr);

    // Floor under the ring: a deep stage with a soft rim light and diagonal stripes.
    const double floorTop = kRingTop + kRingHeight;
    Vertical(cr, floorTop, h, Mix(night, c, 0.35), Darken(night, 0.3), w);
    cairo_save(cr);
    cairo_rectangle(cr, 0, floorTop, w, h - floorTop);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.035);
    for (double x = -h; x < w + h; x += 56) {
        cairo_move_to(cr, x, floorTop);
        cairo_line_to(cr, x + 28, floorTop);
        cairo_line_to(cr, x + 28 + (h - floorTop), h);
        cairo_line_to(cr, x + (h - floorTop), h);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, 0, floorTop, w, 8);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, floorTop + 8, w, 4);
    SetColor(cr, WithAlpha(Lighten(c, 0.4), 0.8));
    cairo_fill(cr);

    // Confetti of tile shapes in the sky, like the match's board.
    Rng rng(static_cast<unsigned>(31 + character));
    for (int i = 0; i < 14; ++i) {
        const double x = rng.Range(24, w - 24);
        const double y = rng.Range(250, kRingTop + 10);
        const int colour = static_cast<int>(rng.Range(0, 4)) % 4;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.Range(-0.6, 0.6));
        ElementShapePath(cr, colour, rng.Range(7, 12));
        SetColor(cr, WithAlpha(TileColor(colour), 0.35));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// The strip's card: a dark plate with a rim in the character-neutral gold.
void TitleCard(cairo_t* cr, int w, int h) {
    const double inset = kOutline;
    auto plate = [&](cairo_t* c) { RoundRectPath(c, inset, inset, w - 2 * inset, h - 2 * inset, 34); };
    cairo_save(cr);
    plate(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.24, 0.14, 0.42, 0.92);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.10, 0.05, 0.20, 0.92);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Inner gold rim and a gloss across the top.
    RoundRectPath(cr, inset + 7, inset + 7, w - 2 * inset - 14, h - 2 * inset - 14, 27);
    SetColor(cr, WithAlpha(palette::kGold, 0.85));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_save(cr);
    RoundRectPath(cr, inset + 12, inset + 12, w - 2 * inset - 24, h * 0.32, 22);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, inset, 0, inset + h * 0.32);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
}

}  // namespace

void AddTitleSprites(AtlasDef& title) {
    // Each backdrop in four bands, top first: the software renderer garbles
    // a textured quad as large as the whole screen.
    for (int k = 0; k < 2; ++k)
        for (int band = 0; band < kTitleBackdropBands; ++band)
            title.sprites.push_back(Sprite(
                "title_bg_" + std::to_string(k) + "_" + std::to_string(band), 640, 1136 / kTitleBackdropBands,
                [=](cairo_t* cr, int w, int h) {
                    cairo_translate(cr, 0, -static_cast<double>(band * h));
                    TitleBackdrop(cr, k, w, h * kTitleBackdropBands);
                }));
    SpriteDef card = Sprite("title_card", 300, 260, [](cairo_t* cr, int w, int h) { TitleCard(cr, w, h); });
    card.border = {48, 48, 48, 48};
    title.sprites.push_back(std::move(card));
    AddTitleChoiceSprites(title);
}

}  // namespace artgen
