#include "engine/render/SpriteAtlas.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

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
}  // namespace

SpriteAtlasPtr SpriteAtlas::Create(std::string name, TexturePtr texture, float pixelsPerUnit) {
    auto a = std::make_shared<SpriteAtlas>();
    a->m_Name = std::move(name);
    a->m_Texture = std::move(texture);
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

SpriteAtlasPtr SpriteAtlas::Load(const std::filesystem::path& json) {
    std::ifstream in(json, std::ios::binary);
    if (!in) {
        Log::Error("Sprite atlas not found: " + json.string());
        return nullptr;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("image") || !j["image"].is_string()) {
        Log::Error("Sprite atlas is not valid JSON with an \"image\": " + json.string());
        return nullptr;
    }
    // The image sits beside the index; a name that climbs out is refused.
    const std::filesystem::path rel = std::filesystem::path(j["image"].get<std::string>()).lexically_normal();
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") {
        Log::Error("Sprite atlas image path refused: " + json.string());
        return nullptr;
    }
    float ppu = 100.0f;
    const auto sprites = j.find("sprites");
    if (!ReadFloat(j, "pixelsPerUnit", ppu)) {
        Log::Error("Sprite atlas \"pixelsPerUnit\" is not a number: " + json.string());
        return nullptr;
    }
    if (sprites != j.end() && !sprites->is_object()) {
        Log::Error("Sprite atlas \"sprites\" is not an object: " + json.string());
        return nullptr;
    }
    TexturePtr tex = Texture::Load(json.parent_path() / rel);
    if (!tex) return nullptr;
    SpriteAtlasPtr atlas = Create(json.stem().string(), tex, ppu);
    if (sprites == j.end()) return atlas;
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        const nlohmann::json& e = it.value();
        Sprite s;
        s.name = it.key();
        s.texture = tex;
        s.pixelsPerUnit = atlas->m_PixelsPerUnit;
        float pivot[2] = {s.pivot.x, s.pivot.y};
        if (!e.is_object() || !ReadInt(e, "x", s.rect.x) || !ReadInt(e, "y", s.rect.y) || !ReadInt(e, "w", s.rect.w) ||
            !ReadInt(e, "h", s.rect.h) || !ReadFloats(e, "pivot", pivot, 2) ||
            !ReadFloats(e, "border", s.border.data(), s.border.size())) {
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
