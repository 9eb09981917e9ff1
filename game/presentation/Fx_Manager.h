#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
}

// Plays named particle effects at fixed places of the match screen (the
// effect anchors). The first request for an effect at an anchor copies it
// under that anchor; later requests replay the copy, so an anchor holds at
// most one copy per effect.
class Fx_Manager : public engine::Component {
public:
    static Fx_Manager* Instance() { return _instance; }

    Fx_Manager();
    ~Fx_Manager() override;
    bool WantsUpdate() const override { return false; }
    void Start() override;
    void OnDestroy() override;

    void UseParticles(int _pi, std::string_view particle_name);
    void UseParticles(engine::ParticleSystem* particle, std::string_view particle_name);
    void UsePlayerParticles(int _hitID);
    void UseEnemyParticles(int _hitID);
    void UsePlayerHurtParticles();
    void UseEnemyHurtParticles();

    // Plays every system in the anchor's hierarchy whose name contains
    // `searchName`; when none does, copies `effect` under the anchor.
    static void PlayAt(engine::ParticleSystem* anchor, engine::ParticleSystem* effect, std::string_view searchName);

    static inline Fx_Manager* _instance = nullptr;
    std::vector<engine::ParticleSystem*> particle_index;  // effect anchors, scene data
    std::array<engine::ParticleSystem*, 5> UsedParticles{};

private:
    void PlayHit(int anchor, int hitID);
    engine::ParticleSystem* Anchor(int index) const;
};
