#include "game/presentation/GlobalResources.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TexturePages.h"
#include "game/presentation/CharacterResources.h"
#include "game/presentation/EffectLibrary.h"

namespace {

constexpr const char* kStateSection = "resources";

// The atlases' pages a scene of `world` and `language` draws, after `pages`.
void AddAtlasPages(const std::vector<engine::SpriteAtlasPtr>& atlases, int world, std::string_view language,
                   std::vector<engine::TexturePtr>& pages) {
    for (const auto& a : atlases) {
        const auto p = a->PagesFor(world, language);
        pages.insert(pages.end(), p.begin(), p.end());
    }
}

// A transparent pixel: what hidden elements and removed links show when the
// scene set no empty sprite, so lookups never hand out a null sprite.
const engine::Sprite* BuiltInEmptySprite() {
    static const engine::Sprite* sprite = [] {
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        static engine::SpriteAtlasPtr atlas =
            engine::SpriteAtlas::Create("builtin-empty", engine::Texture::FromRGBA(1, 1, clear, "empty"), 100);
        engine::Sprite s;
        s.texture = atlas->texture();
        s.rect = {0, 0, 1, 1};
        s.name = "empty";
        return atlas->Add(std::move(s));
    }();
    return sprite;
}

bool ReadJson(std::string_view relative, nlohmann::json& out) {
    const auto path = engine::Assets::Path(relative);
    std::string text;
    if (!engine::Assets::ReadFile(path, text)) {
        engine::Log::Error("GlobalResources: missing " + path.string());
        return false;
    }
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        engine::Log::Error("GlobalResources: " + path.string() + " is not a valid JSON object");
        return false;
    }
    return true;
}

std::string StringOr(const nlohmann::json& j, const char* field, std::string fallback = "") {
    auto it = j.find(field);
    if (it == j.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    engine::Log::Error(std::string("GlobalResources: \"") + field + "\" is not a string");
    return fallback;
}

// An animation is a name and frames of a sprite id and a time; one written
// otherwise is reported and left out rather than stopping the load.
bool ReadAnimation(const nlohmann::json& a, GlobalResources::ElementAnimation& anim) {
    if (!a.is_object() || !a.contains("name") || !a["name"].is_string()) return false;
    anim.m_AnimationName = a["name"].get<std::string>();
    auto frames = a.find("frames");
    if (frames == a.end()) return true;
    if (!frames->is_array()) return false;
    for (const auto& f : *frames) {
        if (!f.is_object() || !f.contains("id") || !f["id"].is_string()) return false;
        auto time = f.find("time");
        if (time != f.end() && !time->is_number()) return false;
        anim.m_AnimationFrames.push_back({f["id"].get<std::string>(), time == f.end() ? 0.0f : time->get<float>()});
    }
    return true;
}

std::vector<GlobalResources::ElementAnimation> ReadAnimations(const nlohmann::json& tables, const char* field) {
    std::vector<GlobalResources::ElementAnimation> out;
    auto list = tables.find(field);
    if (list == tables.end()) return out;
    if (!list->is_array()) {
        engine::Log::Error(std::string("GlobalResources: \"") + field + "\" is not a list");
        return out;
    }
    for (const auto& a : *list) {
        GlobalResources::ElementAnimation anim;
        if (ReadAnimation(a, anim)) {
            out.push_back(std::move(anim));
        } else {
            engine::Log::Error(std::string("GlobalResources: an entry of \"") + field + "\" is malformed and was skipped");
        }
    }
    return out;
}

std::vector<std::string> ReadStrings(const nlohmann::json& j, const char* field) {
    std::vector<std::string> out;
    if (auto it = j.find(field); it != j.end() && it->is_array())
        for (const auto& s : *it)
            if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

const std::string& ParticleName(const engine::ParticleSystem* ps) { return ps->gameObject()->name(); }

}  // namespace

GlobalResources::GlobalResources() { _instance = this; }

GlobalResources::~GlobalResources() {
    if (_instance == this) _instance = nullptr;
}

void GlobalResources::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
        engine::Automation::RemoveStateSection(kStateSection);
    }
}

void GlobalResources::Initialize() {
    if (!m_ElementsEmpty) m_ElementsEmpty = BuiltInEmptySprite();
    m_ElementSprites.clear();
    m_ElementParticles.clear();
    for (const engine::Sprite* s : m_ElementSpritesContainer) {
        if (!s) continue;
        if (!m_ElementSprites.emplace(s->name, s).second)
            engine::Log::Error("GlobalResources: repeated sprite name " + s->name);
    }
    for (engine::ParticleSystem* p : m_ElementParticlesContainer) {
        if (!p) continue;
        if (!m_ElementParticles.emplace(ParticleName(p), p).second)
            engine::Log::Error("GlobalResources: repeated particle name " + ParticleName(p));
    }
    // Reads whichever instance is current, so a replaced table never dangles here.
    engine::Automation::AddStateSection(kStateSection, [] {
        const GlobalResources* gr = GlobalResources::Instance();
        if (!gr) return nlohmann::json();
        nlohmann::json missingSprites = nlohmann::json::array(), missingEffects = nlohmann::json::array();
        for (const auto& n : gr->m_MissingSprites) missingSprites.push_back(n);
        for (const auto& n : gr->m_MissingParticles) missingEffects.push_back(n);
        const auto& cr = gr->m_CharacterResources;
        return nlohmann::json{{"sprites", gr->m_ElementSprites.size()},
                              {"effects", gr->m_ElementParticles.size()},
                              {"characterResources", cr ? cr->path() : ""},
                              {"characterSprites", cr ? cr->m_SpriteContainer.size() : 0},
                              {"missingSprites", missingSprites},
                              {"missingEffects", missingEffects}};
    });
}

const engine::Sprite* GlobalResources::GetSprite(std::string_view _request) const {
    if (auto it = m_ElementSprites.find(_request); it != m_ElementSprites.end()) return it->second;
    // Asking for no name (a picture set later) is not a missing sprite.
    if (!_request.empty() && m_MissingSprites.find(_request) == m_MissingSprites.end())
        m_MissingSprites.emplace(_request);
    return m_ElementsEmpty ? m_ElementsEmpty : BuiltInEmptySprite();
}

engine::ParticleSystem* GlobalResources::GetParticle(std::string_view _request) const {
    if (auto it = m_ElementParticles.find(_request); it != m_ElementParticles.end()) return it->second;
    if (m_MissingParticles.find(_request) == m_MissingParticles.end()) m_MissingParticles.emplace(_request);
    return m_ElementsEmptyParticle;
}

void GlobalResources::KeepCharacterResources(int campaign) {
    m_CharacterResources =
        CharacterResources::Load(CharacterResources::PathOfWorld(campaign));
    m_LoadedCampaign = m_CharacterResources ? campaign : -1;
}

void GlobalResources::LoadCharacterResources(int _campaign) {
    engine::Log::Info("Trying to load assets");
    KeepCharacterResources(_campaign);
    if (m_CharacterResources && m_CharacterResources->atlas()) RequireAtlasPages({m_CharacterResources->atlas()}, -1, {});
}

void GlobalResources::RequirePages(std::initializer_list<std::string_view> atlases, int world, bool fighters,
                                   std::string_view language, const std::vector<engine::TexturePtr>& pictures) {
    // One batch, so every page decodes in parallel with the others.
    std::vector<engine::SpriteAtlasPtr> list;
    for (std::string_view name : atlases)
        if (auto a = engine::SpriteAtlas::LoadCached("atlas/" + std::string(name) + ".json")) list.push_back(a);
    // Kept, so the scene's own LoadCharacterResources finds them built.
    if (fighters && world >= 0) {
        KeepCharacterResources(world);
        if (m_CharacterResources && m_CharacterResources->atlas()) list.push_back(m_CharacterResources->atlas());
    }
    RequireAtlasPages(list, world, language, pictures);
}

void GlobalResources::PrefetchPages(std::string_view forScene, std::initializer_list<std::string_view> atlases,
                                     int world, bool fighters, std::string_view language) {
    std::vector<engine::SpriteAtlasPtr> list;
    for (std::string_view name : atlases)
        if (auto a = engine::SpriteAtlas::LoadCached("atlas/" + std::string(name) + ".json")) list.push_back(a);
    if (fighters && world >= 0)
        if (auto res = CharacterResources::Load(CharacterResources::PathOfWorld(world)); res && res->atlas())
            list.push_back(res->atlas());
    std::vector<engine::TexturePtr> pages;
    AddAtlasPages(list, world, language, pages);
    engine::TexturePages::Prefetch(pages, forScene);
}

void GlobalResources::RequireAtlasPages(const std::vector<engine::SpriteAtlasPtr>& atlases, int world,
                                        std::string_view language, std::vector<engine::TexturePtr> pages) {
    AddAtlasPages(atlases, world, language, pages);
    const auto failed = engine::TexturePages::Require(pages);
    for (const auto& a : atlases)
        for (const engine::Sprite* s : a->sprites())
            if (std::find(failed.begin(), failed.end(), s->texture.get()) != failed.end()) m_MissingSprites.insert(s->name);
}

const engine::Sprite* GlobalResources::GetSpriteLuchador(std::string_view _request) const {
    const engine::Sprite* empty = m_ElementsEmpty ? m_ElementsEmpty : BuiltInEmptySprite();
    if (!m_CharacterResources || !m_CharacterResources->ContainsRequest(_request)) return empty;
    return m_CharacterResources->GetSprite(_request);
}

const std::array<engine::ParticleSystem*, 5>* GlobalResources::HitParticlesOfWorld(int world) const {
    switch (world) {
        case 0: return &m_ParticlesNames;
        case 1: return &m_ParticlesNames2;
        case 2: return &m_ParticlesNames3;
        case 3: return &m_ParticlesNames4;
        case 4: return &m_ParticlesNames5;
        default: return nullptr;
    }
}

bool GlobalResources::LoadSceneData(engine::Transform* effectParent) {
    bool ok = true;
    nlohmann::json index, tables;
    if (ReadJson("atlas/index.json", index)) {
        m_ElementSpritesContainer.clear();
        for (const std::string& name : ReadStrings(index, "atlases")) {
            engine::SpriteAtlasPtr atlas = engine::SpriteAtlas::LoadCached("atlas/" + name + ".json");
            if (!atlas) {
                ok = false;
                continue;
            }
            const auto& sprites = atlas->sprites();
            m_ElementSpritesContainer.insert(m_ElementSpritesContainer.end(), sprites.begin(), sprites.end());
        }
    } else {
        ok = false;
    }
    auto byName = [&](const std::string& name) -> const engine::Sprite* {
        for (const engine::Sprite* s : m_ElementSpritesContainer)
            if (s && s->name == name) return s;
        return nullptr;
    };
    if (ReadJson("atlas/tables.json", tables)) {
        m_PowerupNames = ReadStrings(tables, "powerupNames");
        m_LuchadorNames = ReadStrings(tables, "luchadorNames");
        m_ElementAnimations = ReadAnimations(tables, "elementAnimations");
        m_LuchadorAnimations = ReadAnimations(tables, "luchadorAnimations");
        if (const auto* s = byName(StringOr(tables, "emptySprite"))) m_ElementsEmpty = s;
        m_ElementLine = byName(StringOr(tables, "elementLine"));
        m_ElementBadLine = byName(StringOr(tables, "elementBadLine"));
    } else {
        ok = false;
    }
    if (!m_ElementsEmpty) m_ElementsEmpty = BuiltInEmptySprite();

    if (effectParent) {
        EffectLibrary::Fill(*this, effectParent);
    }
    return ok;
}
