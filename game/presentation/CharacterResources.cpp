#include "game/presentation/CharacterResources.h"

#include <mutex>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

std::shared_ptr<CharacterResources> CharacterResources::Load(std::string_view assetPath) {
    // Resources packed with the application are loaded once and shared, as a
    // match start asks again for the same world every time.
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<CharacterResources>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(assetPath); it != cache.end())
        if (auto alive = it->second.lock()) return alive;

    const std::string relative = std::string(assetPath) + ".json";
    if (!engine::Assets::Exists(relative)) {
        engine::Log::Error("Character resource not found: " + std::string(assetPath));
        return nullptr;
    }
    engine::SpriteAtlasPtr atlas = engine::SpriteAtlas::LoadCached(relative);
    if (!atlas) return nullptr;  // the atlas loader said why
    auto res = std::make_shared<CharacterResources>();
    res->m_Atlas = atlas;
    res->m_Path = std::string(assetPath);
    res->m_SpriteContainer = atlas->sprites();
    cache[res->m_Path] = res;
    return res;
}

std::shared_ptr<CharacterResources> CharacterResources::FromSprites(std::vector<const engine::Sprite*> sprites) {
    auto res = std::make_shared<CharacterResources>();
    res->m_SpriteContainer = std::move(sprites);
    return res;
}

void CharacterResources::BuildMap() {
    if (m_IsInitialized) return;
    m_IsInitialized = true;
    m_CharacterSprites.clear();
    for (const engine::Sprite* s : m_SpriteContainer) {
        if (!s) continue;
        if (!m_CharacterSprites.emplace(s->name, s).second)
            engine::Log::Error("Character resource " + m_Path + ": repeated sprite name " + s->name);
    }
}

bool CharacterResources::ContainsRequest(std::string_view _request) {
    BuildMap();
    return m_CharacterSprites.find(_request) != m_CharacterSprites.end();
}

const engine::Sprite* CharacterResources::GetSprite(std::string_view _request) {
    BuildMap();
    auto it = m_CharacterSprites.find(_request);
    return it == m_CharacterSprites.end() ? nullptr : it->second;
}
