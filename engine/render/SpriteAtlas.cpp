#include "engine/render/SpriteAtlas.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/TexturePages.h"

namespace engine {
namespace {
// A field read as the index promises, or false when present with another type.
bool ReadInt(const nlohmann::json& e, const char* key, int& out) {
    auto it = e.find(key);
    if (it == e.end()) return true;
    // Bounded so that a region's far edge still fits an int.
    if (!it->is_number_integer() || it->get<double>() < -1e9 || it->get<double>() > 1e9) return false;
    out = it->get<int>();
    return true;
}
bool ReadFloat(const nlohmann::json& e, const char* key, float& out) {
    auto it = e.find(key);
    if (it == e.end()) return true;
    if (!it->is_number()) return false;
    out = it->get<float>();
    return true;
}
bool ReadFloats(const nlohmann::json& e, const char* key, float* out, size_t count) {
    auto it = e.find(key);
    if (it == e.end()) return true;
    if (!it->is_array() || it->size() != count) return false;
    for (const auto& v : *it)
        if (!v.is_number()) return false;
    for (size_t i = 0; i < count; ++i) out[i] = (*it)[i].get<float>();
    return true;
}
// No page is wider or taller than this.
constexpr float kMaxTrim = 16384;

}  // namespace

SpriteAtlasPtr SpriteAtlas::Create(std::string name, TexturePtr texture, float pixelsPerUnit) {
    auto a = std::make_shared<SpriteAtlas>();
    a->m_Name = std::move(name);
    a->m_Texture = std::move(texture);
    if (a->m_Texture) {
        a->m_Pages.push_back(a->m_Texture);
        a->m_PageWorlds.push_back(-1);
        a->m_PageLanguages.emplace_back();
    }
    a->m_PixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return a;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = m_Sprites.find(name);
    return it == m_Sprites.end() ? nullptr : it->second;
}

const Sprite* SpriteAtlas::Add(Sprite s) {
    if (!s.texture) s.texture = m_Texture;
    if (s.pixelsPerUnit <= 0) s.pixelsPerUnit = m_PixelsPerUnit;
    if (auto it = m_Sprites.find(s.name); it != m_Sprites.end()) {
        *it->second = std::move(s);
        return it->second;
    }
    m_Storage.push_back(std::move(s));
    Sprite* p = &m_Storage.back();
    m_Sprites.emplace(p->name, p);
    m_Order.push_back(p);
    return p;
}

namespace {

// A file name beside the index; one that climbs out is refused.
bool PagePath(const std::filesystem::path& json, const nlohmann::json& image, std::filesystem::path& out) {
    if (!image.is_string()) return false;
    const std::filesystem::path rel = std::filesystem::path(image.get<std::string>()).lexically_normal();
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return false;
    out = json.parent_path() / rel;
    return true;
}

int IntField(const nlohmann::json& j, const char* key, int fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

}  // namespace

std::vector<TexturePtr> SpriteAtlas::PagesFor(int world, std::string_view language) const {
    std::vector<TexturePtr> out;
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if ((m_PageWorlds[i] < 0 || m_PageWorlds[i] == world) &&
            (m_PageLanguages[i].empty() || m_PageLanguages[i] == language))
            out.push_back(m_Pages[i]);
    return out;
}

SpriteAtlasPtr SpriteAtlas::Load(const std::filesystem::path& json) {
    std::string text;
    if (!Assets::ReadFile(json, text)) {
        Log::Error("Sprite atlas not found: " + json.string());
        return nullptr;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const bool paged = j.is_object() && j.contains("pages") && j["pages"].is_array() && !j["pages"].empty();
    if (j.is_discarded() || !j.is_object() || (!paged && !(j.contains("image") && j["image"].is_string()))) {
        Log::Error("Sprite atlas is not valid JSON with \"pages\" or an \"image\": " + json.string());
        return nullptr;
    }
    std::vector<TexturePtr> pages;
    std::vector<int> worlds;
    std::vector<std::string> languages;
    if (paged) {
        for (const nlohmann::json& p : j["pages"]) {
            std::filesystem::path file;
            if (!p.is_object() || !PagePath(json, p.value("image", nlohmann::json()), file)) {
                Log::Error("Sprite atlas page path refused: " + json.string());
                return nullptr;
            }
            // The half-size copy is optional: without it (or with a name that
            // leaves the folder) the full page serves every screen.
            std::filesystem::path half;
            if (const auto h = p.find("half"); h != p.end() && !PagePath(json, *h, half)) {
                Log::Warning("Sprite atlas half-size page path refused: " + json.string());
                half.clear();
            }
            std::error_code ec;
            TexturePtr page;
            // A missing page costs only its own sprites, which then count as missing.
            if (!std::filesystem::is_regular_file(file, ec))
                Log::Error("Sprite atlas page missing: " + file.string() + " (atlas " + json.string() + ")");
            else if ((page = Texture::FromFile(file, IntField(p, "width", 0), IntField(p, "height", 0), half)))
                TexturePages::Track(page);
            pages.push_back(page);
            worlds.push_back(IntField(p, "world", -1));
            const auto language = p.find("language");
            languages.push_back(language != p.end() && language->is_string() ? language->get<std::string>() : "");
        }
    } else {
        std::filesystem::path file;
        if (!PagePath(json, j["image"], file)) {
            Log::Error("Sprite atlas image path refused: " + json.string());
            return nullptr;
        }
        TexturePtr tex = Texture::Load(file);
        if (!tex) return nullptr;
        pages.push_back(tex);
        worlds.push_back(-1);
        languages.emplace_back();
    }
    float ppu = 100.0f;
    if (!ReadFloat(j, "pixelsPerUnit", ppu)) {
        Log::Error("Sprite atlas \"pixelsPerUnit\" is not a number: " + json.string());
        return nullptr;
    }
    const auto sprites = j.find("sprites");
    if (sprites != j.end() && !sprites->is_object()) {
        Log::Error("Sprite atlas \"sprites\" is not an object: " + json.string());
        return nullptr;
    }
    SpriteAtlasPtr atlas = Create(json.stem().string(), pages.front(), ppu);
    atlas->m_Pages = pages;
    atlas->m_PageWorlds = worlds;
    atlas->m_PageLanguages = languages;
    if (sprites == j.end()) return atlas;
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        const nlohmann::json& e = it.value();
        int pageIndex = 0;
        if (!e.is_object() || !ReadInt(e, "page", pageIndex)) {
            Log::Error("Sprite \"" + it.key() + "\" in " + json.string() + " is malformed; skipped");
            continue;
        }
        if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size())) {
            Log::Warning("Sprite \"" + it.key() + "\" names no page of " + json.string() + "; skipped");
            continue;
        }
        const TexturePtr& tex = pages[static_cast<size_t>(pageIndex)];
        if (!tex) continue;  // its page is missing (said above)
        Sprite s;
        s.name = it.key();
        s.texture = tex;
        s.pixelsPerUnit = atlas->m_PixelsPerUnit;
        float pivot[2] = {s.pivot.x, s.pivot.y};
        if (!ReadInt(e, "x", s.rect.x) || !ReadInt(e, "y", s.rect.y) || !ReadInt(e, "w", s.rect.w) ||
            !ReadInt(e, "h", s.rect.h) || !ReadFloats(e, "pivot", pivot, 2) ||
            !ReadFloats(e, "border", s.border.data(), s.border.size()) ||
            !ReadFloats(e, "trim", s.trim.data(), s.trim.size()) ||
            std::any_of(s.trim.begin(), s.trim.end(), [](float v) { return !(v >= 0 && v <= kMaxTrim); })) {
            Log::Error("Sprite \"" + s.name + "\" in " + json.string() + " is malformed; skipped");
            continue;
        }
        s.pivot = {pivot[0], pivot[1]};
        if (s.rect.w <= 0 || s.rect.h <= 0 || s.rect.x < 0 || s.rect.y < 0 || s.rect.x + s.rect.w > tex->width() ||
            s.rect.y + s.rect.h > tex->height()) {
            Log::Warning("Sprite \"" + s.name + "\" lies outside its atlas image " + json.string() + "; skipped");
            continue;
        }
        atlas->Add(std::move(s));
    }
    return atlas;
}

SpriteAtlasPtr SpriteAtlas::LoadCached(std::string_view relative) {
    static std::map<std::string, SpriteAtlasPtr, std::less<>> cache;
    if (auto it = cache.find(relative); it != cache.end()) return it->second;
    const std::filesystem::path path = Assets::Path(relative);
    SpriteAtlasPtr a = path.empty() ? nullptr : Load(path);
    // A failure is remembered too, so a missing file is reported once.
    cache.emplace(std::string(relative), a);
    return a;
}

}  // namespace engine
