#include "engine/render/SpriteAtlas.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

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
    TexturePtr tex = Texture::Load(json.parent_path() / rel);
    if (!tex) return nullptr;
    const float ppu = j.value("pixelsPerUnit", 100.0f);
    SpriteAtlasPtr atlas = Create(json.stem().string(), tex, ppu);
    const auto sprites = j.find("sprites");
    if (sprites == j.end() || !sprites->is_object()) return atlas;
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        const nlohmann::json& e = it.value();
        if (!e.is_object()) continue;
        Sprite s;
        s.name = it.key();
        s.texture = tex;
        s.pixelsPerUnit = atlas->m_PixelsPerUnit;
        s.rect = {e.value("x", 0), e.value("y", 0), e.value("w", 0), e.value("h", 0)};
        if (s.rect.w <= 0 || s.rect.h <= 0 || s.rect.x < 0 || s.rect.y < 0 || s.rect.x + s.rect.w > tex->width() ||
            s.rect.y + s.rect.h > tex->height()) {
            Log::Warning("Sprite \"" + s.name + "\" lies outside its atlas image " + json.string() + "; skipped");
            continue;
        }
        if (auto p = e.find("pivot"); p != e.end() && p->is_array() && p->size() == 2)
            s.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
        if (auto b = e.find("border"); b != e.end() && b->is_array() && b->size() == 4)
            for (int i = 0; i < 4; ++i) s.border[i] = (*b)[i].get<float>();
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
