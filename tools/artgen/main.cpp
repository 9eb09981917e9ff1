// artgen: draws every sprite of the game, packs the atlases and writes the
// name index. Usage: artgen --out DIR [--png DIR] [--sheet FILE [--only TEXT]]

#include <cairo.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/artgen/ArtNames.h"
#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sprites.h"

// fontconfig keeps its configuration until the process ends; under the
// sanitizer build LeakSanitizer would otherwise fail the asset step on it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The sanitizer runtime looks these hooks up by name, hence the C linkage. This one stops it from
// listing the suppressions it applied at exit.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

using namespace artgen;

// Fills the atlases with sprite definitions and their drawing callbacks; the images come later,
// from Render in main. The order here is also the order of the names in the index.
std::vector<AtlasDef> BuildCatalog() {
    std::vector<AtlasDef> atlases;
    auto add = [&](std::string name, double ppu, void (*fill)(AtlasDef&),
                   AtlasDef::HalfSize half = AtlasDef::HalfSize::None) {
        AtlasDef a;
        a.name = std::move(name);
        a.dir = "atlas";
        a.pixelsPerUnit = ppu;
        a.halfSize = half;
        fill(a);
        atlases.push_back(std::move(a));
    };
    // Measured in a match at the reference screen: a world's elements and
    // the move names are always drawn at half size or less; the shared pages
    // also hold sprites drawn at full size.
    add("board", kWorldPixelsPerUnit, AddBoardSprites, AtlasDef::HalfSize::OwnPages);
    add("hud", kUiPixelsPerUnit, AddHudSprites);
    add("ui", kUiPixelsPerUnit, AddUiSprites);
    add("login", kUiPixelsPerUnit, AddLoginSprites);
    add("campaign", kUiPixelsPerUnit, AddCampaignSprites);
    add("campaign_map", kUiPixelsPerUnit, AddCampaignMapSprites);
    add("title", kUiPixelsPerUnit, AddTitleSprites);
    add("places", kUiPixelsPerUnit, AddPlaceSprites);
    add("fx", kWorldPixelsPerUnit, AddFxSprites, AtlasDef::HalfSize::OwnPages);
    for (int w = 0; w < kWorlds; ++w) {
        AtlasDef a;
        const std::string path = CharacterResourcePath(w);
        // The path is split at its first slash, so "x/y" gives dir "x" and name "y". MissingNames
        // joins them again to find the atlas, so both places must agree.
        a.dir = path.substr(0, path.find('/'));
        a.name = path.substr(path.find('/') + 1);
        a.pixelsPerUnit = kWorldPixelsPerUnit;
        // Keeps the fighter atlases out of the index and out of the check of global names.
        a.global = false;
        a.trim = true;  // most of a fighter's frame is clear
        a.halfSize = AtlasDef::HalfSize::AllPages;  // always drawn at half size or less there
        AddFighterSprites(a, w);
        atlases.push_back(std::move(a));
    }
    return atlases;
}

// Names the game needs that the catalog does not draw.
std::vector<std::string> MissingNames(const std::vector<AtlasDef>& atlases) {
    // Global names may come from whichever global atlas draws them, but a character's names must
    // be in that character's own atlas: the same name drawn for another world does not count.
    std::vector<std::string> missing;
    std::set<std::string> global;
    for (const auto& a : atlases)
        if (a.global)
            for (const auto& s : a.sprites) global.insert(s.name);
    for (const auto& n : GlobalSpriteNames())
        if (!global.count(n)) missing.push_back("global: " + n);
    for (int w = 0; w < kWorlds; ++w) {
        const std::string path = CharacterResourcePath(w);
        std::set<std::string> names;
        for (const auto& a : atlases)
            if (!a.global && a.dir + "/" + a.name == path)
                for (const auto& s : a.sprites) names.insert(s.name);
        for (const auto& n : CharacterSpriteNames(w))
            if (!names.count(n)) missing.push_back(path + ": " + n);
    }
    return missing;
}

// Workers take the next index from a shared counter, so long and short jobs even out. Since fn
// runs on several threads at once, a call may only touch what belongs to its index, and an
// exception leaving it would end the process. All work is finished when this returns.
template <typename F>
void ParallelFor(size_t count, F&& fn) {
    // hardware_concurrency may return 0 when the count is unknown. With 8 cores and 3 jobs, 3
    // threads start; with no jobs, none do.
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const unsigned n = static_cast<unsigned>(std::min<size_t>(hw, count));
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < count;) fn(i);
        });
    for (auto& t : pool) t.join();
}

// The arrays are created explicitly so that an empty list is written as [] and not as null. The
// ordered type keeps the keys in the order they are added.
nlohmann::ordered_json AnimationsJson(const std::vector<AnimationDef>& anims) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& a : anims) {
        nlohmann::ordered_json frames = nlohmann::ordered_json::array();
        for (const auto& f : a.frames) frames.push_back({{"id", f.id}, {"time", f.time}});
        out.push_back({{"name", a.name}, {"frames", frames}});
    }
    return out;
}

// The scene data that goes with the sprites: name tables and frame lists.
bool WriteTables(const std::filesystem::path& root, std::string& error) {
    nlohmann::ordered_json j;
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    // The outer index is the world and the inner one the colour, so readers depend on this
    // nesting.
    for (int w = 0; w < kWorlds; ++w) {
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (int c = 0; c < kColours; ++c) names.push_back(ElementName(w, c));
        elements.push_back(names);
    }
    j["elementNames"] = elements;
    j["powerupNames"] = kPowerupNames;
    j["luchadorNames"] = kLuchadorNames;
    j["emptySprite"] = kEmptySprite;
    j["elementLine"] = kLineSprite;
    j["elementBadLine"] = kBadLineSprite;
    j["elementAnimations"] = AnimationsJson(ElementAnimations());
    j["luchadorAnimations"] = AnimationsJson(LuchadorAnimations());
    nlohmann::ordered_json eng = nlohmann::ordered_json::array(), spa = nlohmann::ordered_json::array();
    // One running index covers the moves of all characters, and both lists grow in the same pass,
    // so entry i names the same move in each language.
    for (int i = 0; i < kCharacters * kMovesPerCharacter; ++i) {
        eng.push_back(MoveNameSprite(false, i));
        spa.push_back(MoveNameSprite(true, i));
    }
    j["attackNamesENG"] = eng;
    j["attackNamesSPA"] = spa;
    return WriteText(root / "atlas" / "tables.json", j.dump(1) + '\n', error);
}

bool WriteIndex(const std::filesystem::path& root, const std::vector<AtlasDef>& atlases, std::string& error) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const auto& a : atlases)
        if (a.global) names.push_back(a.name);
    const auto file = root / "atlas" / "index.json";
    // The temporary file sits in the same directory, so the rename stays on one filesystem and a
    // reader does not meet a half-written index.
    const auto tmp = root / "atlas" / "index.json.tmp";
    if (!WriteText(tmp, nlohmann::ordered_json{{"atlases", names}}.dump(1) + '\n', error)) return false;
    // The index is the build's output stamp: it appears only once everything else is written.
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool WriteIcon(const std::filesystem::path& root, std::string& error) {
    // Cairo returns an error surface instead of null on failure, and the PNG write below reports
    // that status.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
    cairo_t* cr = cairo_create(s);
    DrawAppIcon(cr, 256, 256);
    cairo_destroy(cr);
    const auto file = root / "icon.png";
    const cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file.string() + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

int Usage() {
    // Status 2 marks a bad command line; failures of the build itself return 1.
    std::fprintf(stderr, "usage: artgen --out DIR [--png DIR] [--sheet FILE [--only TEXT] [--cell PX]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, pngDir, sheet, only;
    int cell = 168;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value fails this test and ends in Usage.
        if ((a == "--out" || a == "--png" || a == "--sheet" || a == "--only") && i + 1 < argc) {
            (a == "--out" ? outDir : a == "--png" ? pngDir : a == "--sheet" ? sheet : only) = argv[++i];
        } else if (a == "--cell" && i + 1 < argc) {
            // Text that is not a number reads as 0 and becomes 64; 5000 becomes 1024.
            cell = std::clamp(std::atoi(argv[++i]), 64, 1024);
        } else {
            return Usage();
        }
    }
    // A picture directory alone is not enough: there must be an output directory or a sheet to
    // write.
    if (outDir.empty() && sheet.empty()) return Usage();
    const auto start = std::chrono::steady_clock::now();

    std::vector<AtlasDef> atlases = BuildCatalog();
    // The names are checked before any drawing, so a bad catalog ends the run quickly and with no
    // images to release.
    const auto dups = DuplicateNames(atlases);
    for (const auto& d : dups) std::fprintf(stderr, "artgen: duplicate sprite name %s\n", d.c_str());
    const auto missing = MissingNames(atlases);
    // Caps the list: with 23 names missing, 20 are printed, then a line giving the total of 23.
    for (size_t i = 0; i < missing.size() && i < 20; ++i)
        std::fprintf(stderr, "artgen: required sprite not drawn %s\n", missing[i].c_str());
    if (missing.size() > 20) std::fprintf(stderr, "artgen: ... %zu required sprites not drawn\n", missing.size());
    // A review sheet of work in progress may lack names; an asset build may not.
    if (!dups.empty() || (!missing.empty() && !outDir.empty())) return 1;

    // These pointers lead into the sprite vectors, which must not grow or move until the drawing
    // is done. One flat list lets the threads share the work across atlases of very different
    // sizes.
    std::vector<std::pair<SpriteDef*, bool>> all;  // and whether to trim it
    for (auto& a : atlases)
        for (auto& s : a.sprites)
            all.emplace_back(&s, a.trim);
    ParallelFor(all.size(), [&](size_t i) {
        // Trimming works on the drawn image, so it has to follow Render for the same sprite.
        Render(*all[i].first);
        if (all[i].second) Trim(*all[i].first);
    });

    int status = 0;
    std::string error;
    if (!outDir.empty()) {
        const std::filesystem::path root(outDir);
        std::vector<std::string> errors(atlases.size());
        // Each atlas has its own slot, so the threads need no lock. The flags are char because
        // vector<bool> packs neighbours into shared words, where parallel writes would race.
        std::vector<char> ok(atlases.size(), 1);
        ParallelFor(atlases.size(), [&](size_t i) {
            // Packing must succeed before the atlas is written; a failure stops only this atlas,
            // and the others carry on.
            if (!Pack(atlases[i])) {
                errors[i] = "atlas " + atlases[i].name + " does not fit " + std::to_string(kMaxAtlasSize) + " px";
                ok[i] = 0;
                return;
            }
            ok[i] = Write(atlases[i], root, errors[i], pngDir) ? 1 : 0;
        });
        // Errors are printed after the threads have joined, so they come out whole and in catalog
        // order.
        for (size_t i = 0; i < atlases.size(); ++i)
            if (!ok[i]) {
                std::fprintf(stderr, "artgen: %s\n", errors[i].c_str());
                status = 1;
            }
        // The chain stops at the first failure and leaves its message in error. WriteIndex must
        // stay last, since the index marks a complete build.
        if (status == 0 && !(WriteIcon(root, error) && WriteCampaignBackgrounds(root, error, pngDir) &&
                             WriteRankingDefaultPicture(atlases, root, error) && WriteTables(root, error) && WriteIndex(root, atlases, error))) {
            std::fprintf(stderr, "artgen: %s\n", error.c_str());
            status = 1;
        }
    }
    // The sheet is skipped after a failed asset build. It comes before the images are released
    // below.
    if (status == 0 && !sheet.empty() && !WriteSheet(atlases, sheet, only, cell, error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        status = 1;
    }
    size_t count = 0;
    for (auto& a : atlases) {
        count += a.sprites.size();
        for (auto& s : a.sprites) Release(s);
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == 0) std::printf("artgen: %zu sprites in %zu atlases, %.2f s\n", count, atlases.size(), secs);
    // Frees cairo's static caches, which would otherwise show up as leaks. No cairo object may be
    // in use at this point, so it follows the releases.
    cairo_debug_reset_static_data();
    return status;
}
