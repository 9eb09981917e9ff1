// Checks the generated art as the game will load it: through the engine's
// atlas loader, against the name list the generator keeps.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/MipFilter.h"
#include "engine/render/PackedImage.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "tools/artgen/ArtNames.h"

namespace {

namespace fs = std::filesystem;
using engine::Sprite;
using engine::SpriteAtlas;
using engine::SpriteAtlasPtr;

// Everything the suite opens is resolved against this root, including the PNG copies, which lie in
// a sibling folder reached through its parent.
const fs::path kRoot = LUCHA_ASSET_DIR;

// A missing file gives a null value. Malformed text gives a discarded one, because the last
// argument turns parse exceptions off. Neither is an object, so callers test is_object() before
// they look up a key.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nlohmann::json();
    return nlohmann::json::parse(in, nullptr, false);
}

struct LoadedAtlas {
    std::string path;  // relative to the asset root, without extension
    // Null when the load failed. Load() doesn't assert, so each test that walks the atlases checks
    // this before using it.
    SpriteAtlasPtr atlas;
    // Counted from the raw JSON, not asked of the loader, so that a sprite the loader drops shows
    // up as a difference from atlas->size(). It stays 0 when the file has no "sprites" object.
    size_t listed = 0;  // sprites in the file
};

// Every atlas loaded once for the whole suite.
class ArtgenOutput : public ::testing::Test {
protected:
    // GoogleTest runs this once before the suite's first test, and the tests then only read the
    // static lists. Clearing them first keeps a repeated run in the same process from appending a
    // second copy of every atlas.
    static void SetUpTestSuite() {
        s_Global.clear();
        s_Characters.clear();
        s_Warnings.clear();
        // The capture has to start before the first load and last past the page decoding below, so
        // that complaints from both stages reach s_Warnings.
        engine::LogCapture capture;
        const nlohmann::json index = ReadJson(kRoot / "atlas" / "index.json");
        if (index.is_object() && index.contains("atlases") && index["atlases"].is_array())
            for (const auto& n : index["atlases"])
                if (n.is_string()) s_Global.push_back(Load("atlas/" + n.get<std::string>()));
        // Pushed in world order, so s_Characters[w] is world w's resource. The tests index by
        // world and rely on this.
        for (int w = 0; w < artgen::kWorlds; ++w) s_Characters.push_back(Load(artgen::CharacterResourcePath(w)));
        // Pages decode on demand; these tests read every pixel.
        for (const auto& a : All())
            if (a.atlas)
                for (const auto& page : a.atlas->pages())
                    if (page) page->EnsureResident();
        // Whatever is logged above Info level is kept as text. The first test then requires the
        // list to be empty, which makes a mere loader warning fail the suite.
        for (const auto& line : capture.Lines())
            if (line.level != engine::LogLevel::Info) s_Warnings.push_back(line.text);
    }

    // Reads the same file twice, once through the engine's loader and once as plain JSON for the
    // independent sprite count. The extension is added here, so callers pass the path without it.
    static LoadedAtlas Load(const std::string& rel) {
        LoadedAtlas a;
        a.path = rel;
        const fs::path json = kRoot / (rel + ".json");
        a.atlas = SpriteAtlas::Load(json);
        const nlohmann::json j = ReadJson(json);
        if (j.is_object() && j.contains("sprites") && j["sprites"].is_object()) a.listed = j["sprites"].size();
        return a;
    }

    // Global atlases come first, then the fighters' in world order. The list is a copy, but its
    // handles refer to the same atlases, so pages decoded during set-up are still resident when a
    // test walks them.
    static std::vector<LoadedAtlas> All() {
        std::vector<LoadedAtlas> all = s_Global;
        all.insert(all.end(), s_Characters.begin(), s_Characters.end());
        return all;
    }

    // Searches the global atlases in index order and returns the first match, or null when there
    // is none. Fighter frames are not covered; they are looked up in s_Characters. The uniqueness
    // test below is what makes the search order irrelevant.
    static const Sprite* FindGlobal(std::string_view name) {
        for (const auto& a : s_Global)
            if (a.atlas)
                if (const Sprite* s = a.atlas->Find(name)) return s;
        return nullptr;
    }

    static inline std::vector<LoadedAtlas> s_Global;
    static inline std::vector<LoadedAtlas> s_Characters;
    static inline std::vector<std::string> s_Warnings;
};

TEST_F(ArtgenOutput, EveryAtlasLoadsWithAllItsSpritesInsideTheImage) {
    // Stops here because an empty list would let the loops over the global atlases pass without
    // checking anything.
    ASSERT_FALSE(s_Global.empty()) << "no global atlases listed in " << (kRoot / "atlas" / "index.json");
    for (const auto& a : All()) {
        SCOPED_TRACE(a.path);
        ASSERT_TRUE(a.atlas) << "atlas did not load";
        EXPECT_GT(a.listed, 0u);
        // The loader drops sprites whose rect leaves the image; none may be dropped.
        EXPECT_EQ(a.atlas->size(), a.listed);
        EXPECT_GT(a.atlas->pixelsPerUnit(), 0.f);
        for (const Sprite* s : a.atlas->sprites()) {
            SCOPED_TRACE(s->name);
            EXPECT_GE(s->pivot.x, 0.f);
            EXPECT_LE(s->pivot.x, 1.f);
            EXPECT_GE(s->pivot.y, 0.f);
            EXPECT_LE(s->pivot.y, 1.f);
            // Nine-slice insets must leave a centre.
            EXPECT_LE(s->border[0] + s->border[2], static_cast<float>(s->rect.w));
            // Insets 0 and 2 are measured against the width, 1 and 3 against the height.
            EXPECT_LE(s->border[1] + s->border[3], static_cast<float>(s->rect.h));
        }
    }
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(s_Warnings.empty()) << s_Warnings.front();
}

TEST_F(ArtgenOutput, SpritesKeepApartSoFilteringDoesNotBleed) {
    // Each rect plus its one-pixel extrusion stays clear of every other's.
    for (const auto& a : All()) {
        ASSERT_TRUE(a.atlas) << a.path;
        // A copy, because the sweep below needs its own order. Sorted by left edge, a sprite has
        // to be compared only with those that start before its right edge plus a small margin, not
        // with the whole atlas.
        std::vector<const Sprite*> v = a.atlas->sprites();
        std::sort(v.begin(), v.end(), [](const Sprite* l, const Sprite* r) { return l->rect.x < r->rect.x; });
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t k = i + 1; k < v.size() && v[k]->rect.x < v[i]->rect.x + v[i]->rect.w + 4; ++k) {
                // Has to be continue and not break: the sort mixes pages, so a later sprite in the
                // window may again share this one's page.
                if (v[i]->texture != v[k]->texture) continue;  // on different pages
                const auto& p = v[i]->rect;
                const auto& q = v[k]->rect;
                // One free pixel must remain between the two extrusions. With p.x = 10 and p.w =
                // 20, the extrusion fills column 30. For q.x = 32 the test is 31 < 31 and fails,
                // for q.x = 33 it is 31 < 32 and passes. The loop's margin of 4 looks at q.x up to
                // 33, so no pair that is too close along x is passed over. Being apart along
                // either axis is enough.
                const bool apart = p.x + p.w + 1 < q.x - 1 || q.x + q.w + 1 < p.x - 1 || p.y + p.h + 1 < q.y - 1 ||
                                   q.y + q.h + 1 < p.y - 1;
                EXPECT_TRUE(apart) << a.path << ": " << v[i]->name << " touches " << v[k]->name;
            }
    }
}

TEST_F(ArtgenOutput, EdgesAreExtrudedAndDrawnSpritesAreNotBlank) {
    for (const auto& a : All()) {
        ASSERT_TRUE(a.atlas) << a.path;
        for (const Sprite* s : a.atlas->sprites()) {
            const engine::Texture& tex = *s->texture;
            // The pixels are read directly below, so the page must be decoded. The set-up has
            // already asked for that, and the texture's own error text explains a failure.
            ASSERT_TRUE(tex.resident()) << tex.error();
            // Points at the four bytes of one page pixel, with alpha at index 3. Coordinates are
            // page coordinates, not relative to the sprite. The cast widens the sum before the
            // multiplication.
            auto px = [&](int x, int y) { return tex.pixels() + (static_cast<size_t>(y) * tex.width() + x) * 4; };
            const auto& r = s->rect;
            // This one sprite is blank on purpose, so it skips the visibility check. Its edge is
            // still checked below.
            if (s->name != artgen::kEmptySprite) {
                bool visible = false;
                // Looks at every second row and column and stops at the first pixel with any
                // alpha, which keeps the scan short on large sprites.
                for (int y = r.y; y < r.y + r.h && !visible; y += 2)
                    for (int x = r.x; x < r.x + r.w && !visible; x += 2) visible = px(x, y)[3] > 0;
                EXPECT_TRUE(visible) << a.path << ": " << s->name << " is fully transparent";
            }
            // The pixel left of the rect repeats the rect's first column.
            if (r.x > 0) {
                // Samples about seven rows: a height of 70 steps by 10. For heights under 7 the
                // division gives 0, and without the max the loop would never advance. Sprites at
                // the page's left border are left out because they have no column before them.
                for (int y = r.y; y < r.y + r.h; y += std::max(1, r.h / 7)) {
                    // Compares all four channels, colour as well as alpha. The assertion ends the
                    // test at the first bad row, so one wrong sprite doesn't flood the log.
                    ASSERT_TRUE(std::equal(px(r.x - 1, y), px(r.x - 1, y) + 4, px(r.x, y)))
                        << a.path << ": " << s->name << " edge not extruded at row " << y;
                }
            }
        }
    }
}

TEST_F(ArtgenOutput, GlobalNamesAreUniqueAndCoverEveryRequiredName) {
    std::map<std::string, std::string> owner;
    for (const auto& a : s_Global) {
        ASSERT_TRUE(a.atlas) << a.path;
        for (const Sprite* s : a.atlas->sprites()) {
            // emplace leaves an existing entry alone, so on a duplicate the iterator still holds
            // the atlas that had the name first, and the message can name both.
            const auto [it, fresh] = owner.emplace(s->name, a.path);
            EXPECT_TRUE(fresh) << s->name << " is in both " << it->second << " and " << a.path;
        }
    }
    // The opposite direction of the check: the generator may draw more than its list holds, but
    // not less.
    for (const auto& name : artgen::GlobalSpriteNames()) EXPECT_TRUE(owner.count(name)) << "missing " << name;
}

TEST_F(ArtgenOutput, EachWorldResourceHoldsItsFighterFrames) {
    ASSERT_EQ(s_Characters.size(), static_cast<size_t>(artgen::kWorlds));
    for (int w = 0; w < artgen::kWorlds; ++w) {
        const auto& a = s_Characters[static_cast<size_t>(w)];
        // Once the loop is through, every world's atlas is known to be non-null, which the direct
        // lookups after it depend on.
        ASSERT_TRUE(a.atlas) << a.path;
        for (const auto& name : artgen::CharacterSpriteNames(w))
            EXPECT_TRUE(a.atlas->Find(name)) << a.path << " lacks " << name;
    }
    // World 1 slimes the fighters; the hit prefixes differ per world.
    EXPECT_TRUE(s_Characters[1].atlas->Find("lumbo_orange_slimed_2"));
    EXPECT_TRUE(s_Characters[0].atlas->Find("kesto_campaign3_hit0_2"));
    EXPECT_TRUE(s_Characters[4].atlas->Find("kesto_campaign1_hit3_0"));
}

TEST_F(ArtgenOutput, SceneTablesResolveToDrawnSprites) {
    // A file that can't be read fails the next assertion. A missing key makes at() throw, which
    // GoogleTest reports as a failure of this test.
    const nlohmann::json t = ReadJson(kRoot / "atlas" / "tables.json");
    ASSERT_TRUE(t.is_object());
    const auto& anims = t.at("elementAnimations");
    ASSERT_EQ(anims.size(), 7u);
    // Collects the frame ids of one state in order. An id is a suffix: the sprite's name is the
    // element's, powerup's or fighter's name followed directly by it.
    auto frames = [&](const nlohmann::json& list, size_t state) {
        std::vector<std::string> ids;
        for (const auto& f : list.at(state).at("frames")) ids.push_back(f.at("id").get<std::string>());
        return ids;
    };
    ASSERT_EQ(frames(anims, 0).size(), frames(anims, 1).size()) << "NORMAL and SELECTED must match";
    const auto& worlds = t.at("elementNames");
    ASSERT_EQ(worlds.size(), static_cast<size_t>(artgen::kWorlds));
    for (const auto& world : worlds) {
        // The table is nested by world, then colour. Elements use states 0 to 2 of the animation
        // list, while the powerups below use 2 to 6, so state 2 must have frames for both.
        ASSERT_EQ(world.size(), static_cast<size_t>(artgen::kColours));
        for (const auto& el : world)
            for (size_t state : {0u, 1u, 2u})
                for (const auto& id : frames(anims, state))
                    EXPECT_TRUE(FindGlobal(el.get<std::string>() + id)) << el << id;
    }
    for (const auto& p : t.at("powerupNames"))
        for (size_t state : {2u, 3u, 4u, 5u, 6u})
            for (const auto& id : frames(anims, state)) EXPECT_TRUE(FindGlobal(p.get<std::string>() + id)) << p << id;
    for (const char* key : {"emptySprite", "elementLine", "elementBadLine"})
        EXPECT_TRUE(FindGlobal(t.at(key).get<std::string>())) << key;
    for (const char* key : {"attackNamesENG", "attackNamesSPA"}) {
        // One flat list per language, with one entry for each move of each character.
        ASSERT_EQ(t.at(key).size(), static_cast<size_t>(artgen::kCharacters * artgen::kMovesPerCharacter));
        for (const auto& n : t.at(key)) EXPECT_TRUE(FindGlobal(n.get<std::string>())) << n;
    }
    // Fighter lists follow the state values and their frames exist in every world.
    const auto& fighters = t.at("luchadorAnimations");
    // The position in the list is the state's value, so the order matters as much as the names.
    // IDLE stands at index 6, which is the index the fighter loop below asks for.
    const std::vector<std::string> states{"HIT_0", "HURT", "HIT_1", "HIT_2", "HIT_3", "DEFEAT", "IDLE", "SLIMED"};
    ASSERT_EQ(fighters.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i) EXPECT_EQ(fighters[i].at("name"), states[i]);
    for (const auto& n : t.at("luchadorNames"))
        for (const auto& id : frames(fighters, 6))
            EXPECT_TRUE(s_Characters[0].atlas->Find(n.get<std::string>() + id)) << n << id;
}

TEST_F(ArtgenOutput, BoardAndFighterSpritesFitTheWorldScale) {
    // Columns are 0.55 world units apart: a tile is about that wide.
    const Sprite* tile = FindGlobal(artgen::ElementName(0, 0) + "_idle0");
    ASSERT_TRUE(tile);
    // Accepts widths from 0.49 to 0.61 units, which leaves room for a small gap or overlap between
    // columns.
    EXPECT_NEAR(tile->worldSize().x, 0.55f, 0.06f);
    // Two fighters side by side must fit the 4.5 units the camera shows.
    const Sprite* fighter = s_Characters[0].atlas ? s_Characters[0].atlas->Find("kesto_00") : nullptr;
    ASSERT_TRUE(fighter);
    // Each fighter may be at most 2.25 units wide. The lower bound on the height catches a wrong
    // pixels-per-unit value that would make the figure tiny yet still pass the width check.
    EXPECT_LE(fighter->worldSize().x * 2, 4.5f);
    EXPECT_GE(fighter->worldSize().y, 1.0f);
}

// Alpha of a sprite's pixels, from the sprite's top-left corner.
struct SpriteAlpha {
    // Held by reference, so a SpriteAlpha must not outlive the texture it reads.
    const engine::Texture& tex;
    engine::RectInt rect;
    // Takes sprite coordinates and does no range check; callers keep x and y inside the rect. For
    // a rect at (10, 20) on a page 100 wide, (1, 2) reads byte (22 * 100 + 11) * 4 + 3 = 8847.
    int operator()(int x, int y) const {
        return tex.pixels()[(static_cast<size_t>(rect.y + y) * tex.width() + static_cast<size_t>(rect.x + x)) * 4 + 3];
    }
};

TEST_F(ArtgenOutput, SpriteEdgesAreAntialiased) {
    // Where a sprite meets the clear background, antialiased drawing leaves
    // partly covered pixels. A solid pixel right next to a clear one is a
    // stair step, unless the edge runs straight along a pixel row or column
    // (both neighbours along the edge step the same way). Aliased or
    // point-sampled art has such steps on most of its boundary.
    for (const auto& a : All()) {
        ASSERT_TRUE(a.atlas) << a.path;
        for (const Sprite* s : a.atlas->sprites()) {
            const SpriteAlpha alpha{*s->texture, s->rect};
            const int w = s->rect.w, h = s->rect.h;
            auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
            // +1 / -1: a hard step from clear to solid along (dx, dy) / the other way; 0: none.
            auto step = [&](int x, int y, int dx, int dy) {
                // Pixels outside the sprite count as no step, so its neighbours on the page can't
                // influence the result.
                if (!inside(x, y) || !inside(x + dx, y + dy)) return 0;
                const int p = alpha(x, y), q = alpha(x + dx, y + dy);
                // From 250 upwards counts as solid, so nearly full coverage is still seen as a
                // hard step.
                return p == 0 && q >= 250 ? 1 : q == 0 && p >= 250 ? -1 : 0;
            };
            int boundary = 0, stairs = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                        // A boundary is a pair of neighbours of which exactly one is fully clear.
                        // Alpha 0 beside 120 is a boundary but no step; 0 beside 255 is both.
                        if (!inside(x + dx, y + dy) || (alpha(x, y) == 0) == (alpha(x + dx, y + dy) == 0)) continue;
                        ++boundary;
                        const int k = step(x, y, dx, dy);
                        // Swapping dx and dy moves along the edge instead of across it. A straight
                        // run is forgiven except at its two ends, where one neighbour has no
                        // matching step. A solid 20 by 20 square with clear space around it has 80
                        // boundary pairs and 8 stairs, well under the limit of 20.
                        if (k != 0 && !(step(x - dy, y - dx, dx, dy) == k && step(x + dy, y + dx, dx, dy) == k)) ++stairs;
                    }
            // With so few pairs, a handful of corners would decide the ratio. Sprites that fill
            // their rect have no boundary at all and leave here too.
            if (boundary < 16) continue;
            EXPECT_LE(stairs, boundary / 4) << a.path << ": " << s->name << " has stair-stepped edges (" << stairs
                                            << " of " << boundary << " boundary pixels)";
        }
    }
}

TEST_F(ArtgenOutput, FightersFillTheirFrameOnOneSoleRowUncropped) {
    // Frames are stored cut to their drawn pixels; the trim says where in
    // the whole frame they lay, so the checks run in frame pixels.
    constexpr int fw = artgen::kFighterFramePx, fh = artgen::kFighterFramePx;
    const auto& anims = artgen::LuchadorAnimations();
    for (int w = 0; w < artgen::kWorlds; ++w) {
        const auto& res = s_Characters[static_cast<size_t>(w)];
        ASSERT_TRUE(res.atlas) << res.path;
        for (const auto& luchador : artgen::kLuchadorNames) {
            const std::string n(luchador);
            // Frames standing on both feet: rest, hurt, slimed, and the wind-up
            // and recovery of every hit move.
            std::vector<std::string> standing;
            // Idle and hurt frames have the same name in every world. The hit frames further down
            // carry the world's prefix between the fighter's name and the frame id.
            for (int st : {artgen::kLuchadorIdle, artgen::kLuchadorHurt})
                for (const auto& f : anims[static_cast<size_t>(st)].frames) standing.push_back(n + std::string(f.id));
            for (int st : {artgen::kLuchadorHit0, artgen::kLuchadorHit1, artgen::kLuchadorHit2, artgen::kLuchadorHit3})
                for (size_t f : {0u, 3u})
                    standing.push_back(n + std::string(artgen::kHitWorldPrefixes[static_cast<size_t>(w)]) +
                                       std::string(anims[static_cast<size_t>(st)].frames[f].id));
            for (const Sprite* s : res.atlas->sprites()) {
                // rfind limited to position 0 is a prefix test, so only this fighter's frames go
                // on.
                if (s->name.rfind(n, 0) != 0) continue;
                SCOPED_TRACE(res.path + ": " + s->name);
                const SpriteAlpha alpha{*s->texture, s->rect};
                const int rw = s->rect.w, rh = s->rect.h;
                EXPECT_EQ(s->fullWidth(), static_cast<float>(fw));
                EXPECT_EQ(s->fullHeight(), static_cast<float>(fh));
                EXPECT_EQ(s->pivot, (engine::Vector2{0.5f, 0.5f}));
                EXPECT_LT(rw * rh, fw * fh) << "the frame was stored whole";
                // The trim's left and top amounts. Adding them to a position in the stored rect
                // gives the position in the whole frame.
                const int ox = static_cast<int>(s->trim[0]), oy = static_cast<int>(s->trim[3]);
                // Starting values that any solid pixel replaces. If there is none, bottom stays at
                // -1 and the sole-row and height checks fail.
                int top = fh, bottom = -1, solid = 0;
                bool cropped = false, clearRing = true;
                for (int y = 0; y < rh; ++y)
                    for (int x = 0; x < rw; ++x) {
                        const int a = alpha(x, y);
                        // The cut keeps one clear pixel all round, so filtering at the
                        // rect's edge blends into clear as it did in the whole frame.
                        const bool onRing = x == 0 || y == 0 || x == rw - 1 || y == rh - 1;
                        // On the frame's own border there was no further pixel to keep, so drawn
                        // pixels are allowed on the ring there.
                        const bool onFrameEdge = ox + x == 0 || oy + y == 0 || ox + x == fw - 1 || oy + y == fh - 1;
                        if (onRing && !onFrameEdge && a != 0) clearRing = false;
                        // Fainter pixels are the antialiased fringe. Counting them would shift the
                        // measured soles and top by a row.
                        if (a < 128) continue;
                        ++solid;
                        const int fx = ox + x, fy = oy + y;
                        top = std::min(top, fy);
                        bottom = std::max(bottom, fy);
                        // The bottom edge is not part of this test; the sole row of the standing
                        // frames is checked separately.
                        cropped |= fy == 0 || fx == 0 || fx == fw - 1;
                    }
                EXPECT_TRUE(clearRing) << "drawn pixels on the stored rect's edge";
                EXPECT_FALSE(cropped) << "the figure touches the frame's edge";
                if (std::find(standing.begin(), standing.end(), s->name) != standing.end()) {
                    // Leaves eight rows free of solid pixels under the soles. The row has to be
                    // the same in all standing frames, or a figure would bob as its animation
                    // changes.
                    EXPECT_EQ(bottom, fh - 9) << "soles off the shared row";
                }
                if (s->name == n + "00") {
                    EXPECT_GE(bottom - top + 1, fh * 9 / 10) << "the idle figure is short of its frame";
                    EXPECT_GE(solid, fw * fh * 3 / 10) << "the idle figure covers little of its frame";
                }
            }
        }
    }
}

TEST_F(ArtgenOutput, PackedPagesHoldThePngPixelsAndEachWorldsArtApart) {
    // The build writes PNG copies of the pages beside the assets for review;
    // the packed form must decode to exactly the same pixels.
    const fs::path pngRoot = kRoot.parent_path() / "art-png";
    int compared = 0;
    for (const auto& a : All()) {
        ASSERT_TRUE(a.atlas) << a.path;
        for (const auto& page : a.atlas->pages()) {
            ASSERT_TRUE(page && page->resident()) << a.path;
            // Mirrors the atlas's folder under the PNG root and keeps the page's file name: a page
            // of "atlas/board" is looked for in the "atlas" folder. The extension is replaced on a
            // temporary, so the page's own path is unchanged.
            const fs::path png = pngRoot / fs::path(a.path).parent_path() / page->file().filename().replace_extension(".png");
            engine::LogCapture capture;
            const engine::TexturePtr copy = engine::Texture::Load(png);
            ASSERT_TRUE(copy) << png;
            ASSERT_EQ(copy->width(), page->width());
            ASSERT_EQ(copy->height(), page->height());
            // The size assertions above have to come first, since this reads width * height * 4
            // bytes from both images.
            EXPECT_TRUE(std::equal(page->pixels(), page->pixels() + static_cast<size_t>(page->width()) * page->height() * 4,
                                   copy->pixels()))
                << page->file();
            ++compared;
        }
    }
    // Guards against a loop that compared little or nothing and so passed.
    EXPECT_GT(compared, 11);
    // A world's elements, counter icons and arena sit on that world's page only.
    for (int w = 0; w < artgen::kWorlds; ++w) {
        const auto pagesOf = [&](const char* atlas) {
            for (const auto& a : s_Global)
                if (a.path == std::string("atlas/") + atlas) return a.atlas->PagesFor(w);
            return std::vector<engine::TexturePtr>{};
        };
        // A sprite that wasn't found gives false, as does one on a page outside the list. The
        // elements and places expected to be absent here are expected to be present on their own
        // world's turn, so a missing name can't slip through.
        const auto on = [](const std::vector<engine::TexturePtr>& pages, const Sprite* s) {
            return s && std::find(pages.begin(), pages.end(), s->texture) != pages.end();
        };
        // Wraps around, so the last world is compared with world 0.
        const int other = (w + 1) % artgen::kWorlds;
        EXPECT_TRUE(on(pagesOf("board"), FindGlobal(artgen::ElementName(w, 0) + "_idle0"))) << w;
        EXPECT_FALSE(on(pagesOf("board"), FindGlobal(artgen::ElementName(other, 0) + "_idle0"))) << w;
        // Shared art has to be among the pages of every world.
        EXPECT_TRUE(on(pagesOf("board"), FindGlobal("line_normal")));
        EXPECT_TRUE(on(pagesOf("places"), FindGlobal("Place_" + std::to_string(w))));
        EXPECT_FALSE(on(pagesOf("places"), FindGlobal("Place_" + std::to_string(other))));
        EXPECT_TRUE(on(pagesOf("hud"), FindGlobal(artgen::CounterLitIcon(w, 2))));
        EXPECT_FALSE(on(pagesOf("hud"), FindGlobal(artgen::CounterIdleIcon(other, 2))));
    }
    // The move names of one language sit on that language's page.
    for (const auto& a : s_Global)
        if (a.path == "atlas/fx") {
            // World indices start at 0, so -1 picks none of them and the language tag is what is
            // being tested. The shared particle must still be included.
            const auto spa = a.atlas->PagesFor(-1, "spa");
            const auto has = [&](const char* name) {
                return std::find(spa.begin(), spa.end(), a.atlas->Find(name)->texture) != spa.end();
            };
            EXPECT_TRUE(has("fx_move_spa_3"));
            EXPECT_FALSE(has("fx_move_eng_3"));
            EXPECT_TRUE(has("particle_star"));
        }
}

// A half-size page must be what the renderer makes of the full one, or a
// small screen would show other art than a large one.
TEST_F(ArtgenOutput, HalfSizePagesAreTheRenderersHalfOfTheirPage) {
    int compared = 0;
    for (const auto& a : All()) {
        ASSERT_TRUE(a.atlas) << a.path;
        for (const auto& page : a.atlas->pages()) {
            // Half-size copies are optional, so pages without one are passed over. The count at
            // the end makes sure that enough were compared.
            if (!page || page->halfFile().empty()) continue;
            SCOPED_TRACE(page->halfFile().string());
            ASSERT_NE(page->pixels(), nullptr);
            int w = 0, h = 0;
            engine::PixelBytes half;
            std::string error;
            ASSERT_TRUE(engine::PackedImage::Read(page->halfFile(), 16384, w, h, half, error)) << error;
            // The expected size comes from the engine's own rounding. Both sides must match before
            // Halve() runs, because it writes into a buffer sized from the file's data.
            ASSERT_EQ(w, engine::MipFilter::HalfSide(page->width()));
            ASSERT_EQ(h, engine::MipFilter::HalfSide(page->height()));
            std::vector<std::uint8_t> want(half.size());
            engine::MipFilter::Halve(page->pixels(), page->width(), page->height(), want.data());
            // Byte for byte, with no tolerance.
            EXPECT_TRUE(std::equal(want.begin(), want.end(), half.begin()));
            ++compared;
        }
    }
    EXPECT_GE(compared, artgen::kWorlds) << "the fighters' pages at least have half-size copies";
}

TEST_F(ArtgenOutput, AppIconIs256Square) {
    engine::LogCapture capture;
    const engine::TexturePtr icon = engine::Texture::Load(kRoot / "icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 256);
    EXPECT_EQ(icon->height(), 256);
}

}  // namespace
