#include "game/presentation/Fx_Manager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "game/flow/SceneSelector.h"
#include "game/presentation/GlobalResources.h"

namespace {
constexpr const char* kNotFound = "Particula no eencontrada.";

// The effect a name answers, or nullptr when the name is not in the table:
// the empty effect stands for "nothing to play", and copying it would add a
// new copy on every request since its name never matches the request.
engine::ParticleSystem* NamedEffect(std::string_view name) {
    GlobalResources* gr = GlobalResources::Instance();
    if (!gr) return nullptr;
    engine::ParticleSystem* ps = gr->GetParticle(name);
    return ps == gr->m_ElementsEmptyParticle ? nullptr : ps;
}
}  // namespace

Fx_Manager::Fx_Manager() { _instance = this; }

Fx_Manager::~Fx_Manager() {
    if (_instance == this) _instance = nullptr;
}

void Fx_Manager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void Fx_Manager::Start() {
    UsedParticles = {};
    GlobalResources* gr = GlobalResources::Instance();
    const int world = SceneSelector::Instance() ? SceneSelector::Instance()->m_CampaignID : 0;
    if (!gr) return;
    if (const auto* list = gr->HitParticlesOfWorld(world)) UsedParticles = *list;
}

engine::ParticleSystem* Fx_Manager::Anchor(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= particle_index.size()) return nullptr;
    return particle_index[static_cast<size_t>(index)];
}

void Fx_Manager::PlayAt(engine::ParticleSystem* anchor, engine::ParticleSystem* effect, std::string_view searchName) {
    if (!anchor) return;
    // Reused scratch, room made once for a crowded anchor (the board lends
    // its elements' anchors copies of several effects): a replay must not allocate.
    static thread_local std::vector<engine::ParticleSystem*> found = [] {
        std::vector<engine::ParticleSystem*> v;
        v.reserve(64);
        return v;
    }();
    found.clear();
    anchor->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(found);
    bool played = false;
    for (engine::ParticleSystem* ps : found) {
        if (ps->gameObject()->name().find(searchName) == std::string::npos) continue;
        ps->Play();
        played = true;
    }
    if (!played && effect) engine::ParticleSystem::Instantiate(*effect, anchor->transform());
}

void Fx_Manager::UseParticles(int _pi, std::string_view particle_name) {
    engine::ParticleSystem* effect = NamedEffect(particle_name);
    if (!effect) {
        engine::Log::Info(kNotFound);
        return;
    }
    engine::ParticleSystem* anchor = Anchor(_pi);
    if (!anchor) {
        engine::Log::Warning("Fx_Manager: no effect anchor " + std::to_string(_pi));
        return;
    }
    PlayAt(anchor, effect, particle_name);
}

void Fx_Manager::UseParticles(engine::ParticleSystem* particle, std::string_view particle_name) {
    engine::ParticleSystem* effect = NamedEffect(particle_name);
    if (!effect) {
        engine::Log::Warning(kNotFound);
        return;
    }
    PlayAt(particle, effect, particle_name);
}

void Fx_Manager::PlayHit(int anchor, int hitID) {
    if (hitID < 0 || hitID >= static_cast<int>(UsedParticles.size())) return;
    engine::ParticleSystem* effect = UsedParticles[static_cast<size_t>(hitID)];
    if (!effect) return;
    PlayAt(Anchor(anchor), effect, effect->gameObject()->name());
}

void Fx_Manager::UsePlayerParticles(int _hitID) { PlayHit(2, _hitID); }
void Fx_Manager::UseEnemyParticles(int _hitID) { PlayHit(3, _hitID); }
void Fx_Manager::UsePlayerHurtParticles() { PlayHit(7, 4); }
void Fx_Manager::UseEnemyHurtParticles() { PlayHit(8, 4); }
