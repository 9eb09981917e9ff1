#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/SpriteAtlas.h"

// One world's fighter sprites, packed with the application as the atlas
// "CharacterResources/P_CharacterResources_Campaign{w}". It is read, never
// placed in a scene: GlobalResources keeps the loaded one.
class CharacterResources {
public:
    // The resource at `assetPath` (without extension) under the asset root;
    // each path is read once per process. nullptr, with an error line, when
    // it does not exist or cannot be read.
    static std::shared_ptr<CharacterResources> Load(std::string_view assetPath);
    // The asset path (for Load) of world `world`'s fighters.
    static std::string PathOfWorld(int world) {
        return "CharacterResources/P_CharacterResources_Campaign" + std::to_string(world);
    }
    // A resource over sprites made in code (tests, fallbacks).
    static std::shared_ptr<CharacterResources> FromSprites(std::vector<const engine::Sprite*> sprites);

    // Both build the name map on first use.
    bool ContainsRequest(std::string_view _request);
    // nullptr when the name is not in the set.
    const engine::Sprite* GetSprite(std::string_view _request);

    std::vector<const engine::Sprite*> m_SpriteContainer;  // empty slots allowed
    bool m_IsInitialized = false;
    std::map<std::string, const engine::Sprite*, std::less<>> m_CharacterSprites;

    const std::string& path() const { return m_Path; }
    // The packed atlas behind a loaded resource (nullptr for FromSprites).
    const engine::SpriteAtlasPtr& atlas() const { return m_Atlas; }

private:
    void BuildMap();
    engine::SpriteAtlasPtr m_Atlas;  // owns the sprites of a loaded resource
    std::string m_Path;
};
