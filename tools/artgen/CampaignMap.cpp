// The campaign map's own art: the round track's slots, the world powerup's
// holder and one full-screen background picture per world (plain PNGs: the
// map's blended material draws whole textures, not atlas regions).
#include <cairo.h>

#include <cmath>
#include <string>

#include "tools/artgen/ArtNames.h"
#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/PackedPage.h"
#include "tools/artgen/Sprites.h"

namespace artgen {

namespace {

// The game frame's pixels (540 x 960): the background fills the picture.
constexpr int kBackgroundW = 540;
constexpr int kBackgroundH = 960;

void Vignette(cairo_t* cr, double w, double h) {
    // Darker bands where the map's bars sit, so their text reads on any world.
    cairo_pattern_t* top = cairo_pattern_create_linear(0, 0, 0, h * 0.3);
    cairo_pattern_add_color_stop_rgba(top, 0, 0.06, 0.03, 0.12, 0.75);
    cairo_pattern_add_color_stop_rgba(top, 1, 0.06, 0.03, 0.12, 0);
    cairo_set_source(cr, top);
    cairo_paint(cr);
    cairo_pattern_destroy(top);
    cairo_pattern_t* bottom = cairo_pattern_create_linear(0, h * 0.6, 0, h);
    cairo_pattern_add_color_stop_rgba(bottom, 0, 0.06, 0.03, 0.12, 0);
    cairo_pattern_add_color_stop_rgba(bottom, 1, 0.06, 0.03, 0.12, 0.85);
    cairo_set_source(cr, bottom);
    cairo_paint(cr);
    cairo_pattern_destroy(bottom);
    // A soft stage light behind the strip of world cards.
    cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, h * 0.44, 0, w / 2, h * 0.44, w * 0.62);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 0.97, 0.85, 0.28);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 0.97, 0.85, 0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
}

void DrawBackground(cairo_t* cr, int world, double w, double h) {
    // The world's arena scene fills the lower part; its sky runs up the screen.
    DrawWorldScene(cr, world, w, h);
    // Held back behind the cards, which carry the same scenes in full colour.
    cairo_set_source_rgba(cr, 0.06, 0.03, 0.12, 0.38);
    cairo_paint(cr);
    Vignette(cr, w, h);
}

}  // namespace

void AddCampaignMapSprites(AtlasDef& map) {
    for (int boss = 0; boss < 2; ++boss)
        map.sprites.push_back(Sprite(boss ? "round_slot_boss" : "round_slot", 56, 56, [=](cairo_t* cr, int w, int h) {
            const double cx = w / 2.0, cy = h / 2.0;
            FlatShape(cr, [&](cairo_t* c) { CirclePath(c, cx, cy, w / 2.0 - 4); },
                      boss ? Hex(0x8a2a3a) : Hex(0x3a2a5a), kOutline * 0.8);
            CirclePath(cr, cx, cy - 3, w / 2.0 - 11);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
            cairo_fill(cr);
            if (boss) {
                // The champion's crown on the last round.
                cairo_move_to(cr, cx - 14, cy + 9);
                cairo_line_to(cr, cx - 16, cy - 9);
                cairo_line_to(cr, cx - 7, cy - 1);
                cairo_line_to(cr, cx, cy - 13);
                cairo_line_to(cr, cx + 7, cy - 1);
                cairo_line_to(cr, cx + 16, cy - 9);
                cairo_line_to(cr, cx + 14, cy + 9);
                cairo_close_path(cr);
                SetColor(cr, palette::kGold);
                cairo_fill_preserve(cr);
                SetColor(cr, palette::kInk);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
        }));
    map.sprites.push_back(Sprite("powerup_holder", 132, 132, [](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0;
        Glow(cr, [&](cairo_t* c) { CirclePath(c, cx, cy, w / 2.0 - 14); }, palette::kYellow, 10);
        GlossShape(cr, [&](cairo_t* c) { CirclePath(c, cx, cy, w / 2.0 - 12); }, palette::kGold, 12, h - 12);
        FlatShape(cr, [&](cairo_t* c) { CirclePath(c, cx, cy, w / 2.0 - 24); }, Hex(0x2a1a44), kOutline * 0.7);
    }));
}

bool WriteCampaignBackgrounds(const std::filesystem::path& root, std::string& error,
                              const std::filesystem::path& pngRoot) {
    const std::filesystem::path dir = root / "backgrounds", pngDir = pngRoot.empty() ? pngRoot : pngRoot / "backgrounds";
    for (const auto& d : {dir, pngDir}) {
        std::error_code ec;
        if (!d.empty()) std::filesystem::create_directories(d, ec);
        if (ec) {
            error = "cannot create " + d.string() + ": " + ec.message();
            return false;
        }
    }
    for (int world = 0; world < kWorlds; ++world) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBackgroundW, kBackgroundH);
        cairo_t* cr = cairo_create(s);
        DrawBackground(cr, world, kBackgroundW, kBackgroundH);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        const std::string stem = "campaign_bg_" + std::to_string(world);
        // The PNG an older build wrote here is no longer read.
        std::error_code ec;
        std::filesystem::remove(dir / (stem + ".png"), ec);
        bool ok = WritePackedPage(s, dir / (stem + ".ltx"), error);
        if (ok && !pngDir.empty()) {
            const std::filesystem::path png = pngDir / (stem + ".png");
            if (const cairo_status_t st = cairo_surface_write_to_png(s, png.c_str()); st != CAIRO_STATUS_SUCCESS) {
                error = "cannot write " + png.string() + ": " + cairo_status_to_string(st);
                ok = false;
            }
        }
        cairo_surface_destroy(s);
        if (!ok) return false;
    }
    return true;
}

}  // namespace artgen
