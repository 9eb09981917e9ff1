#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class ParticleSystem;
class SpriteAtlas;
}
class CharacterResources;

// The tables of every sprite and particle effect the game addresses by name,
// the frame lists of board elements and fighters, the name prefixes and the
// current world's fighter sprites. Scenes that draw elements or fighters call
// Initialize when they start. A name that is not in a table answers the empty
// sprite or the empty effect.
class GlobalResources : public engine::Component {
public:
    struct ElementAnimationFrame {
        std::string m_FrameID;  // sprite-name suffix
        float m_FrameTime = 0;  // seconds at speed 1
    };
    struct ElementAnimation {
        std::string m_AnimationName;
        std::vector<ElementAnimationFrame> m_AnimationFrames;
    };

    static GlobalResources* Instance() { return _instance; }

    GlobalResources();
    ~GlobalResources() override;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    // Builds both maps anew from the containers. A repeated name is reported
    // and the first entry keeps it.
    void Initialize();
    const engine::Sprite* GetSprite(std::string_view _request) const;
    engine::ParticleSystem* GetParticle(std::string_view _request) const;
    void LoadCharacterResources(int _campaign);
    const engine::Sprite* GetSpriteLuchador(std::string_view _request) const;

    // Scene data from the generated assets: every sprite of the global
    // atlases (atlas/index.json), the frame lists and name prefixes
    // (atlas/tables.json) and, when `effectParent` is given, one instance of
    // every particle preset under it for the effect tables. False, with an
    // error line, when the art is missing; the empty sprite stays usable.
    bool LoadSceneData(engine::Transform* effectParent = nullptr);
    // The texture pages a scene draws, decoded in parallel before its first
    // frame: of each named global atlas ("board", "hud", ...) the shared pages,
    // those of `world` (-1: none) and those of `language` ("eng", "spa": the
    // move names; "": none), and with `fighters` the world's fighter sprites
    // (loaded as the character resources). Pages the scene does not ask for
    // are released before these are decoded. A page that cannot be decoded
    // is logged naming its file and its sprites are reported missing.
    // `pictures` are the scene's own pages outside any atlas (decoded in the
    // same batch).
    void RequirePages(std::initializer_list<std::string_view> atlases, int world, bool fighters = false,
                      std::string_view language = {}, const std::vector<engine::TexturePtr>& pictures = {});

    // The pages RequirePages would decode, decoded in the background ahead of
    // the scene `forScene` (engine::TexturePages::Prefetch); no instance needed.
    static void PrefetchPages(std::string_view forScene, std::initializer_list<std::string_view> atlases, int world,
                              bool fighters = false, std::string_view language = {});

    static inline GlobalResources* _instance = nullptr;
    const engine::Sprite* m_ElementsEmpty = nullptr;
    const engine::Sprite* m_ElementLine = nullptr;
    const engine::Sprite* m_ElementBadLine = nullptr;
    engine::ParticleSystem* m_ElementsEmptyParticle = nullptr;
    std::vector<const engine::Sprite*> m_ElementSpritesContainer;
    std::vector<engine::ParticleSystem*> m_ElementParticlesContainer;
    std::vector<ElementAnimation> m_ElementAnimations;
    std::vector<ElementAnimation> m_LuchadorAnimations;
    std::array<engine::ParticleSystem*, 5> m_ParticlesNames{};
    std::array<engine::ParticleSystem*, 5> m_ParticlesNames2{};
    std::array<engine::ParticleSystem*, 5> m_ParticlesNames3{};
    std::array<engine::ParticleSystem*, 5> m_ParticlesNames4{};
    std::array<engine::ParticleSystem*, 5> m_ParticlesNames5{};
    std::vector<std::string> m_PowerupNames;
    std::vector<std::string> m_LuchadorNames;
    std::map<std::string, const engine::Sprite*, std::less<>> m_ElementSprites;
    std::map<std::string, engine::ParticleSystem*, std::less<>> m_ElementParticles;
    std::shared_ptr<CharacterResources> m_CharacterResources;

    // The per-world hit lists by world id (m_ParticlesNames .. m_ParticlesNames5).
    const std::array<engine::ParticleSystem*, 5>* HitParticlesOfWorld(int world) const;
    // Sprite and effect names asked for but not in the tables, for art review
    // and the driver; each is recorded once.
    const std::set<std::string, std::less<>>& missingSpriteRequests() const { return m_MissingSprites; }
    const std::set<std::string, std::less<>>& missingParticleRequests() const { return m_MissingParticles; }
    // The world loaded by the last LoadCharacterResources, or -1.
    int loadedCampaign() const { return m_LoadedCampaign; }

private:
    // Loads (or finds loaded) the world's fighters as the character resources.
    void KeepCharacterResources(int campaign);
    // Decodes the atlases' pages and `pages` in one batch; a broken page's sprites become missing names.
    void RequireAtlasPages(const std::vector<std::shared_ptr<engine::SpriteAtlas>>& atlases, int world,
                           std::string_view language, std::vector<engine::TexturePtr> pages = {});

    mutable std::set<std::string, std::less<>> m_MissingSprites;
    mutable std::set<std::string, std::less<>> m_MissingParticles;
    int m_LoadedCampaign = -1;
};
