#include "game/presentation/EffectLibrary.h"

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "game/presentation/GlobalResources.h"

namespace {
constexpr const char* kEmptyEffect = "EmptyParticle";
}

const std::vector<std::string>& EffectLibrary::NamedEffects() {
    static const std::vector<std::string> names{
        "RoundHitBlue",     "RoundHitYellow",     "RoundHitRed",   "RoundHitGreen",
        "LightningStrikeBlueModified",            "StarBurst2D",   "FireworkBlue",
        "BloodExplosionSpikyAnimated",            "ConfettiBlastRainbow",
        "ItemSparkleRainbow",                     "MagicNovaBlue", "GoldCoinFountain"};
    return names;
}

std::string EffectLibrary::WorldHitEffect(int world, int entry) {
    // Worlds are numbered from 1 in the art, as in the counter icons.
    static constexpr const char* kEntries[5] = {"Blue", "Yellow", "Red", "Green", "Struck"};
    const char* e = entry >= 0 && entry < 5 ? kEntries[entry] : "None";
    return "HitCampaign" + std::to_string(world + 1) + "_" + e;
}

const std::vector<std::string>& EffectLibrary::PowerupEffects() {
    static const std::vector<std::string> names{
        "PowerupIdleHorizontal", "PowerupIdleVertical", "PowerupIdleCross",    "PowerupIdleRadial",
        "PowerupBurstHorizontal", "PowerupBurstVertical", "PowerupBurstCross", "PowerupBurstRadial",
        "PowerupBeamHorizontal", "PowerupBeamVertical"};
    return names;
}

engine::GameObject* EffectLibrary::Fill(GlobalResources& gr, engine::Transform* parent) {
    engine::ParticlePresets::EnsureLoaded();
    engine::GameObject* library = engine::GameObject::Create("EffectLibrary", parent);
    library->SetActive(false);

    gr.m_ElementParticlesContainer.clear();
    const std::vector<std::string> presets = engine::ParticlePresets::Names();
    for (const std::string& name : presets) {
        if (engine::ParticleSystem* ps = engine::ParticlePresets::Instantiate(name, library->transform()))
            gr.m_ElementParticlesContainer.push_back(ps);
    }

    // The answer for a name not in the table: emits nothing.
    engine::ParticleSettings none;
    none.playOnAwake = false;
    none.looping = false;
    none.maxParticles = 1;
    engine::GameObject* empty = engine::GameObject::Create(kEmptyEffect, library);
    gr.m_ElementsEmptyParticle = empty->AddComponent<engine::ParticleSystem>(none);

    const std::set<std::string> have(presets.begin(), presets.end());
    auto find = [&](const std::string& name) -> engine::ParticleSystem* {
        for (engine::ParticleSystem* ps : gr.m_ElementParticlesContainer)
            if (ps->gameObject()->name() == name) return ps;
        return nullptr;
    };
    std::array<std::array<engine::ParticleSystem*, 5>*, 5> lists{&gr.m_ParticlesNames, &gr.m_ParticlesNames2,
                                                                 &gr.m_ParticlesNames3, &gr.m_ParticlesNames4,
                                                                 &gr.m_ParticlesNames5};
    std::vector<std::string> missing;
    for (int w = 0; w < 5; ++w)
        for (int i = 0; i < 5; ++i) {
            const std::string name = WorldHitEffect(w, i);
            (*lists[static_cast<size_t>(w)])[static_cast<size_t>(i)] = find(name);
            if (!have.count(name)) missing.push_back(name);
        }
    for (const auto* group : {&NamedEffects(), &PowerupEffects()})
        for (const std::string& name : *group)
            if (!have.count(name)) missing.push_back(name);
    if (!missing.empty()) {
        std::string line = "Effects without a preset:";
        for (const auto& n : missing) line += " " + n;
        engine::Log::Warning(line);
    }
    return library;
}
