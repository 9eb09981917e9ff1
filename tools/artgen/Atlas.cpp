/*
 * Draws sprites with cairo, cuts off their empty margins, packs them onto pages and writes the
 * pages with a JSON index. The order is Render, Trim, Pack, Write, then Release: Trim changes the
 * size that Pack places, and Write copies pixels to the positions Pack stored. All steps share the
 * SpriteDef objects, which carry the cairo image, its current size, the trimmed margins, the page
 * number and the position. Padding and extrusion around each sprite are reserved by the packers
 * and the extrusion is filled in when a page is written. DuplicateNames checks names across
 * atlases, and WriteSheet draws a labelled contact sheet from the same images, so it too needs
 * them still alive.
 */
#include "tools/artgen/Atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/PackedPage.h"

namespace artgen {

// The new surface belongs to the sprite until Release. An image already held in s.image is not
// destroyed here, so release it before rendering the same sprite again.
void Render(SpriteDef& s) {
    s.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.w, s.h);
    // Drawn at its final size with cairo's default antialiasing; nothing is
    // drawn larger and scaled down, so edges keep their coverage.
    cairo_t* cr = cairo_create(s.image);
    // A sprite without a draw function still gets a surface, fully transparent at its full size.
    if (s.draw) s.draw(cr, s.w, s.h);
    cairo_destroy(cr);
    cairo_surface_flush(s.image);
}

namespace {
// Sprite corners at 3 modulo 4, where the first sprite of a sheet has always
// been: the renderer's half- and quarter-size copies average 2 x 2 and 4 x 4
// blocks of the page, so with one phase for every sprite a repack (a new
// sprite, another page) never changes how scaled-down art looks.
constexpr int kAlign = 4, kPhase = kPadding + kExtrude;
// Smallest value not below v that has the shared phase. The second modulo is needed because %
// keeps the sign of a negative difference: with phase 3, v = 5 gives -2, then 2, so the result is
// 7.
constexpr int Aligned(int v) { return v + ((kPhase - v) % kAlign + kAlign) % kAlign; }
}  // namespace

// Finds the bounding box of all pixels with any alpha, then replaces the image by a smaller copy
// and records what was cut, so the whole frame can still be rebuilt from size plus trim.
void Trim(SpriteDef& s) {
    // A nine-slice sprite's borders are measured on the whole sprite: left whole.
    if (!s.image || s.w <= 0 || s.h <= 0 || s.border != std::array<int, 4>{0, 0, 0, 0}) return;
    cairo_surface_flush(s.image);
    const unsigned char* data = cairo_image_surface_get_data(s.image);
    const int stride = cairo_image_surface_get_stride(s.image);
    // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte, so reading a whole
    // word and shifting works on either byte order.
    auto alpha = [&](int x, int y) {
        std::uint32_t p;
        std::memcpy(&p, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
        return p >> 24;
    };
    // The box starts inverted, so the first visible pixel sets all four sides and a maxX still at
    // -1 means there was none.
    int minX = s.w, minY = s.h, maxX = -1, maxY = -1;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (alpha(x, y) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // A fully transparent sprite keeps its size, since it has no box to cut to.
    if (maxX < 0) return;  // nothing drawn
    // The left and top cuts are multiples of 4, so the art keeps its place within the 4 x 4
    // blocks. One empty pixel is kept where there is one: minX = 10 gives 9, rounded down to 8.
    const int left = std::max(0, minX - 1) / kAlign * kAlign, top = std::max(0, minY - 1) / kAlign * kAlign;
    // The right and bottom need no rounding, only one spare pixel. With left = 8 and maxX = 20 the
    // width is 22 - 8 = 14, columns 8 to 21.
    const int w = std::min(s.w, maxX + 2) - left, h = std::min(s.h, maxY + 2) - top;
    // Equal sizes mean nothing was cut on any side, as a left or top cut would have made the
    // result smaller.
    if (w == s.w && h == s.h) return;
    cairo_surface_t* cut = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(cut);
    unsigned char* out = cairo_image_surface_get_data(cut);
    const int outStride = cairo_image_surface_get_stride(cut);
    for (int y = 0; y < h; ++y)
        std::memcpy(out + static_cast<size_t>(y) * outStride,
                    data + static_cast<size_t>(y + top) * stride + static_cast<size_t>(left) * 4, static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(cut);
    // Order is left, bottom, right, top. The amounts are added to the earlier trim, so trimming
    // again stays correct, and this must run while s.w and s.h still hold the old size.
    s.trim = {s.trim[0] + left, s.trim[1] + (s.h - top - h), s.trim[2] + (s.w - left - w), s.trim[3] + top};
    // Only now may the old surface go: data points into its pixels and the row copy above reads
    // them.
    cairo_surface_destroy(s.image);
    s.image = cut;
    s.w = w;
    s.h = h;
}

// Clearing the pointer makes a second call harmless and lets Trim skip the sprite. Size, position
// and trim stay as they were.
void Release(SpriteDef& s) {
    if (s.image) cairo_surface_destroy(s.image);
    s.image = nullptr;
}

namespace {

// Shelf packing of cells sorted by height; returns the height used or -1.
int ShelfPack(std::vector<SpriteDef*>& order, int width) {
    // x and y mark where the next cell begins, after the padding, and shelf is the height used so
    // far in the current row.
    int x = kPadding, y = kPadding, shelf = 0;
    for (SpriteDef* s : order) {
        // A sprite too wide for an empty row can never fit at this width, so the whole attempt
        // fails.
        if (Aligned(kPadding + kExtrude) + s->w + kExtrude + kPadding > width) return -1;
        if (Aligned(x + kExtrude) + s->w + kExtrude + kPadding > width) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        s->x = Aligned(x + kExtrude);
        s->y = Aligned(y + kExtrude);
        x = s->x + s->w + kExtrude + kPadding;
        // Measured from y rather than from the sprite's corner, so the pixels skipped for
        // alignment count towards the row height.
        shelf = std::max(shelf, s->y - y + s->h + kExtrude);
    }
    return y + shelf + kPadding;
}

// Next multiple of 4: 13 becomes 16, and 16 stays 16.
constexpr int RoundUp(int v) { return (v + kAlign - 1) / kAlign * kAlign; }

// Skyline packing: each sprite takes the lowest place its cell fits, then the
// leftmost. A cell starts on the alignment grid and holds the padding and
// extrusion before the sprite (so the corner lands on the shared phase) and
// the extrusion after it; the next cell's padding keeps neighbours apart.
// Returns the height used or -1.
int SkylinePack(std::vector<SpriteDef*>& order, int width) {
    struct Segment {
        int x, y, w;
    };
    // The segments never overlap and their starts stay multiples of 4, because cell sizes are
    // rounded up. Adding kPhase to a start therefore gives an aligned corner. For a width of 64, a
    // 20 x 12 cell leaves {0, 12, 20} and {20, 0, 44}.
    std::vector<Segment> sky{{0, 0, width}};  // left to right, covering the width
    int height = 0;
    for (SpriteDef* s : order) {
        const int cw = RoundUp(kPhase + s->w + kExtrude), ch = RoundUp(kPhase + s->h + kExtrude);
        // The cell itself leaves out the padding after the sprite, which a right-hand neighbour
        // would supply. At the page edge there is no neighbour, so the fit test asks for it here.
        const int reach = std::max(cw, kPhase + s->w + kExtrude + kPadding);  // the page's own padding
        int bestX = -1, bestY = 0;
        // Starts grow from left to right, so the first one that reaches past the width ends the
        // search.
        for (size_t i = 0; i < sky.size() && sky[i].x + reach <= width; ++i) {
            int y = 0;
            // A cell rests on the highest segment anywhere under it, not just on the one where it
            // starts.
            for (size_t j = i; j < sky.size() && sky[j].x < sky[i].x + cw; ++j) y = std::max(y, sky[j].y);
            // The strict comparison keeps the leftmost place when two are equally low.
            if (bestX < 0 || y < bestY) {
                bestX = sky[i].x;
                bestY = y;
            }
        }
        if (bestX < 0) return -1;
        s->x = bestX + kPhase;
        s->y = bestY + kPhase;
        // Taken from the sprite's real bottom edge plus extrusion and padding, as the rounded cell
        // height does not include the padding.
        height = std::max(height, s->y + s->h + kExtrude + kPadding);
        // The cell's top replaces the skyline under it.
        std::vector<Segment> next;
        for (const Segment& g : sky) {
            if (g.x + g.w <= bestX || g.x >= bestX + cw) {
                next.push_back(g);
                continue;
            }
            if (g.x < bestX) next.push_back({g.x, g.y, bestX - g.x});
            // The chosen start is always the start of one segment, so the cell's top is added
            // exactly once.
            if (g.x <= bestX) next.push_back({bestX, bestY + ch, cw});
            // A segment that sticks out to the right of the cell keeps its old height for the
            // remaining part.
            if (g.x + g.w > bestX + cw) next.push_back({bestX + cw, g.y, g.x + g.w - bestX - cw});
        }
        sky.clear();
        // Neighbours of equal height become one segment. After a second 20 x 12 cell beside the
        // first, the two tops at 12 merge into {0, 12, 40}, followed by {40, 0, 24}.
        for (const Segment& g : next)
            if (!sky.empty() && sky.back().y == g.y)
                sky.back().w += g.w;
            else
                sky.push_back(g);
    }
    return height;
}

using Packer = int (*)(std::vector<SpriteDef*>&, int);
using Order = bool (*)(const SpriteDef*, const SpriteDef*);

// These orders are strict, as sorting requires: two sprites of the same size compare false both
// ways, and the stable sort then leaves them in atlas order.
bool TallerFirst(const SpriteDef* a, const SpriteDef* b) { return a->h != b->h ? a->h > b->h : a->w > b->w; }
bool WiderFirst(const SpriteDef* a, const SpriteDef* b) { return a->w != b->w ? a->w > b->w : a->h > b->h; }
bool LargerFirst(const SpriteDef* a, const SpriteDef* b) {
    const long l = static_cast<long>(a->w) * a->h, r = static_cast<long>(b->w) * b->h;
    // Equal areas fall back to height, so 10 x 40 goes before 20 x 20.
    return l != r ? l > r : TallerFirst(a, b);
}

// The smallest sheet for the sprites, its width a multiple of 64 (no
// renderer here needs powers of two, and pages are held whole in memory),
// tried with the shelf packer and with the skyline packer in three orders;
// false when none fits.
bool PackPage(const std::vector<SpriteDef*>& sprites, AtlasDef::Page& page) {
    struct Way {
        Packer pack;
        Order order;
    };
    constexpr Way kWays[] = {{ShelfPack, TallerFirst}, {SkylinePack, TallerFirst}, {SkylinePack, WiderFirst},
                             {SkylinePack, LargerFirst}};
    // Smallest area; ties go to the squarer sheet, then to the earlier way.
    long best = -1;
    int bestSide = 0, bestW = 0;
    const Way* bestWay = nullptr;
    std::vector<SpriteDef*> order;
    for (const Way& way : kWays) {
        // Each way sorts a fresh copy of the input, so its ties do not depend on the way tried
        // before it.
        order = sprites;
        std::stable_sort(order.begin(), order.end(), way.order);
        for (int w = 128; w <= kMaxAtlasSize; w += 64) {
            const int h = way.pack(order, w);
            // A packer knows only the width, so the height limit is checked here.
            if (h < 0 || h > kMaxAtlasSize) continue;
            const int hh = RoundUp(h);
            const long area = static_cast<long>(w) * hh;
            const int side = std::max(w, hh);
            // At equal area the shorter longest side wins: 256 x 512 beats 128 x 1024.
            if (best < 0 || area < best || (area == best && side < bestSide)) {
                best = area;
                bestSide = side;
                bestW = w;
                bestWay = &way;
                page.width = w;
                page.height = hh;
            }
        }
    }
    if (!bestWay) return false;
    // Every trial overwrote the sprites' x and y, so the winning way is run once more. The same
    // input, order and width give the same layout, which matches the page size stored above.
    order = sprites;
    std::stable_sort(order.begin(), order.end(), bestWay->order);
    bestWay->pack(order, bestW);
    return true;
}

}  // namespace

// A non-global atlas goes on a single page group; a global one is split by world and language. The
// map holds pointers into atlas.sprites, so that vector must not grow meanwhile. On false, pages
// and positions may be only partly filled in.
bool Pack(AtlasDef& atlas) {
    std::map<std::pair<int, std::string>, std::vector<SpriteDef*>> byPage;  // the shared page first
    for (auto& s : atlas.sprites)
        byPage[atlas.global ? std::make_pair(WorldOfSprite(s.name), LanguageOfSprite(s.name))
                            : std::make_pair(-1, std::string())]
            .push_back(&s);
    atlas.pages.clear();
    for (auto& [key, sprites] : byPage) {
        AtlasDef::Page page;
        page.world = key.first;
        page.language = key.second;
        if (!PackPage(sprites, page)) return false;
        // The page is appended just after this, so the current count is its index. Write relies on
        // that match to pick each page's sprites.
        for (SpriteDef* s : sprites) s->page = static_cast<int>(atlas.pages.size());
        atlas.pages.push_back(page);
    }
    return true;
}

namespace {

// Copies the sprite and repeats its outermost pixels into the extrusion ring,
// so bilinear sampling at the rect's edge never reads a neighbour.
void Blit(unsigned char* dst, int dstStride, int dstW, int dstH, const SpriteDef& s) {
    cairo_surface_flush(s.image);
    const unsigned char* src = cairo_image_surface_get_data(s.image);
    const int srcStride = cairo_image_surface_get_stride(s.image);
    for (int yy = -kExtrude; yy < s.h + kExtrude; ++yy) {
        // Clamping turns positions outside the sprite into its nearest edge pixel: for a
        // 10-pixel-wide sprite, column -1 reads column 0 and column 10 reads column 9. Corners are
        // filled the same way.
        const int sy = std::clamp(yy, 0, s.h - 1);
        const int dy = s.y + yy;
        if (dy < 0 || dy >= dstH) continue;
        for (int xx = -kExtrude; xx < s.w + kExtrude; ++xx) {
            const int sx = std::clamp(xx, 0, s.w - 1);
            const int dx = s.x + xx;
            if (dx < 0 || dx >= dstW) continue;
            std::memcpy(dst + dy * dstStride + dx * 4, src + sy * srcStride + sx * 4, 4);
        }
    }
}

}  // namespace

bool Write(const AtlasDef& atlas, const std::filesystem::path& root, std::string& error,
           const std::filesystem::path& pngRoot) {
    // An empty pngRoot leaves pngDir empty too, which switches off the extra PNG copies below.
    const std::filesystem::path dir = root / atlas.dir, pngDir = pngRoot.empty() ? pngRoot : pngRoot / atlas.dir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && !pngDir.empty()) std::filesystem::create_directories(pngDir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    // The single PNG an older build wrote here is no longer read.
    std::filesystem::remove(dir / (atlas.name + ".png"), ec);
    nlohmann::ordered_json pages = nlohmann::ordered_json::array();
    for (size_t i = 0; i < atlas.pages.size(); ++i) {
        const AtlasDef::Page& page = atlas.pages[i];
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, page.width, page.height);
        cairo_surface_flush(sheet);
        unsigned char* data = cairo_image_surface_get_data(sheet);
        const int stride = cairo_image_surface_get_stride(sheet);
        std::memset(data, 0, static_cast<size_t>(stride) * page.height);
        for (const auto& s : atlas.sprites)
            if (s.page == static_cast<int>(i)) Blit(data, stride, page.width, page.height, s);
        cairo_surface_mark_dirty(sheet);
        // An atlas named "ui" gives "ui" for its shared page and "ui_w2_es" for world 2 in
        // Spanish, so page files do not overwrite each other.
        const std::string stem = atlas.name + (page.world >= 0 ? "_w" + std::to_string(page.world) : "") +
                                 (page.language.empty() ? "" : "_" + page.language);
        const bool half = atlas.halfSize == AtlasDef::HalfSize::AllPages ||
                          (atlas.halfSize == AtlasDef::HalfSize::OwnPages && (page.world >= 0 || !page.language.empty()));
        // A stale half-size copy of a page that no longer has one would still be shipped.
        if (!half) std::filesystem::remove(dir / (stem + "_half.ltx"), ec);
        bool ok = WritePackedPage(sheet, dir / (stem + ".ltx"), error, half ? dir / (stem + "_half.ltx") : std::filesystem::path());
        if (ok && !pngDir.empty()) {
            const std::filesystem::path png = pngDir / (stem + ".png");
            const cairo_status_t st = cairo_surface_write_to_png(sheet, png.c_str());
            if (st != CAIRO_STATUS_SUCCESS) {
                error = "cannot write " + png.string() + ": " + cairo_status_to_string(st);
                ok = false;
            }
        }
        // Destroyed before the result is tested, so a failed page does not leak its sheet.
        cairo_surface_destroy(sheet);
        if (!ok) return false;
        nlohmann::ordered_json p{{"image", stem + ".ltx"}, {"width", page.width}, {"height", page.height}};
        if (half) p["half"] = stem + "_half.ltx";
        if (page.world >= 0) p["world"] = page.world;
        if (!page.language.empty()) p["language"] = page.language;
        pages.push_back(std::move(p));
    }

    nlohmann::ordered_json j;
    j["pixelsPerUnit"] = atlas.pixelsPerUnit;
    j["pages"] = std::move(pages);
    nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
    for (const auto& s : atlas.sprites) {
        nlohmann::ordered_json e;
        e["page"] = s.page;
        e["x"] = s.x;
        e["y"] = s.y;
        e["w"] = s.w;
        e["h"] = s.h;
        e["pivot"] = {s.pivotX, s.pivotY};
        // Border and trim are stored only when some side is not zero; a missing key stands for
        // four zeros.
        if (s.border != std::array<int, 4>{0, 0, 0, 0}) e["border"] = s.border;
        if (s.trim != std::array<int, 4>{0, 0, 0, 0}) e["trim"] = s.trim;
        // Keyed by name, so a repeated name would replace the earlier entry. DuplicateNames finds
        // such cases.
        sprites[s.name] = std::move(e);
    }
    j["sprites"] = std::move(sprites);
    // Written after all the pages, so a page that fails returns earlier and the index on disk is
    // left alone.
    return WriteText(dir / (atlas.name + ".json"), j.dump(1) + '\n', error);
}

bool WriteText(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the one test below covers failures to open, write and flush.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::vector<std::string> DuplicateNames(const std::vector<AtlasDef>& atlases) {
    std::vector<std::string> dups;
    std::set<std::string> global;
    for (const auto& a : atlases) {
        std::set<std::string> local;
        for (const auto& s : a.sprites) {
            // A repeat inside one atlas is reported under that atlas only; the global set is tried
            // just for names new to it. Atlases that are not global may share names with others.
            if (!local.insert(s.name).second) dups.push_back(a.name + ": " + s.name);
            else if (a.global && !global.insert(s.name).second) dups.push_back("global: " + s.name);
        }
    }
    return dups;
}

bool WriteSheet(const std::vector<AtlasDef>& atlases, const std::filesystem::path& file, const std::string& filter,
                int cell, std::string& error) {
    // Comma-separated alternatives.
    std::vector<std::string> terms;
    // Empty pieces are skipped, so "elem,,hit" gives two terms. A search that finds no comma is
    // cut to the string's length, which makes the last piece end there and stops the loop.
    for (size_t start = 0; start <= filter.size();) {
        const size_t comma = std::min(filter.find(',', start), filter.size());
        if (comma > start) terms.push_back(filter.substr(start, comma - start));
        start = comma + 1;
    }
    auto wanted = [&](const std::string& name) {
        // With no terms every sprite is wanted; otherwise one matching substring is enough.
        if (terms.empty()) return true;
        for (const auto& t : terms)
            if (name.find(t) != std::string::npos) return true;
        return false;
    };
    std::vector<const SpriteDef*> list;
    std::vector<std::string> atlasOf;
    for (const auto& a : atlases)
        for (const auto& s : a.sprites)
            if (wanted(s.name)) {
                list.push_back(&s);
                atlasOf.push_back(a.name);
            }
    // Between 1 and 10 columns: a cell of 200 gives 8, and one of 2000 gives 0, raised to 1. The
    // cell size must not be zero.
    const int label = 30, cols = std::max(1, std::min(10, 1680 / cell));
    // Rounds up, so 21 sprites in 10 columns take 3 rows. An empty list still gets one row, as the
    // surface needs a height.
    const int rows = std::max<int>(1, static_cast<int>((list.size() + cols - 1) / cols));
    const int W = cols * cell, H = rows * (cell + label);
    // The limit is 64 million pixels, which at 4 bytes each is 256 MB.
    if (static_cast<long>(W) * H > 32000L * 2000L) {
        error = "sheet too large; narrow it with --only";
        return false;
    }
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surf);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
    cairo_paint(cr);
    for (size_t i = 0; i < list.size(); ++i) {
        const SpriteDef& s = *list[i];
        const int cx = static_cast<int>(i % cols) * cell;
        const int cy = static_cast<int>(i / cols) * (cell + label);
        // Checkerboard shows where the sprite is transparent.
        for (int yy = 0; yy < cell - 8; yy += 12)
            for (int xx = 0; xx < cell - 8; xx += 12) {
                const bool dark = ((xx + yy) / 12) % 2 == 0;
                cairo_set_source_rgb(cr, dark ? 0.78 : 0.86, dark ? 0.78 : 0.86, dark ? 0.8 : 0.88);
                cairo_rectangle(cr, cx + 4 + xx, cy + 4 + yy, 12, 12);
                cairo_fill(cr);
            }
        // A trimmed sprite is shown in its whole frame.
        const int fullW = s.w + s.trim[0] + s.trim[2], fullH = s.h + s.trim[1] + s.trim[3];
        // Never enlarges. A 300 x 300 frame in a cell of 160 is scaled by 148 / 300, leaving 6
        // pixels on each side.
        const double scale = std::min({1.0, (cell - 12.0) / fullW, (cell - 12.0) / fullH});
        cairo_save(cr);
        cairo_translate(cr, cx + (cell - fullW * scale) / 2, cy + (cell - fullH * scale) / 2);
        cairo_scale(cr, scale, scale);
        // The left and top trim put the stored pixels back at their place in the full frame. The
        // image must not have been released yet.
        cairo_set_source_surface(cr, s.image, s.trim[0], s.trim[3]);
        // The filter belongs to the source pattern, so it has to be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        // Undoes the shift and scale, so the labels are placed in sheet pixels and keep their font
        // size.
        cairo_restore(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
        cairo_move_to(cr, cx + 4, cy + cell + 11);
        cairo_show_text(cr, s.name.c_str());
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.5);
        cairo_move_to(cr, cx + 4, cy + cell + 24);
        std::string info = atlasOf[i] + " " + std::to_string(fullW) + "x" + std::to_string(fullH);
        if (fullW != s.w || fullH != s.h) info += " (stored " + std::to_string(s.w) + "x" + std::to_string(s.h) + ")";
        cairo_show_text(cr, info.c_str());
    }
    cairo_destroy(cr);
    const cairo_status_t st = cairo_surface_write_to_png(surf, file.c_str());
    cairo_surface_destroy(surf);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file.string() + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

}  // namespace artgen
