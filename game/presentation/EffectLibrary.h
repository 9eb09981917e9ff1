#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
class GlobalResources;

// The particle effects the game names, made from the data presets
// (assets/particles/presets.json). The templates live under one inactive
// object, so they neither play nor draw: Fx_Manager copies them under its
// anchors and replays the copies.
class EffectLibrary {
public:
    // Every effect name the game plays by name.
    static const std::vector<std::string>& NamedEffects();
    // The preset of world `world`'s hit effect `entry` (0..3: a blow by chain
    // colour, 4: the struck fighter): "HitCampaign1_Blue" .. "HitCampaign5_Struck".
    static std::string WorldHitEffect(int world, int entry);
    // The board's powerup effects: idle per type, burst per type, the beams.
    static const std::vector<std::string>& PowerupEffects();

    // Instantiates every preset under a new inactive "EffectLibrary" object
    // below `parent`, fills the effect container, the empty effect and the five
    // per-world hit lists of `gr`. Returns the library object; logs each
    // effect name the game needs that has no preset.
    static engine::GameObject* Fill(GlobalResources& gr, engine::Transform* parent);
};
