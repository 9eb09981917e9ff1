/*
 * Polls the pointer in Update and, while it is over the object, asks Fx_Manager to play the coin
 * effect on `particles`. The first update after the pointer leaves stops that system. TestFx does
 * not depend on the pointer: it starts a fixed group of effects, picked by name, on the Fx_Manager
 * instance.
 */
#include "game/presentation/OnMouseFx.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GlobalResources.h"

namespace {
constexpr std::string_view kHoverEffect = "GoldCoinFountain";
}

bool OnMouseFx::IsPointerOver() const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Vector3 world = cam->ScreenToWorldPoint(engine::Input::mousePosition());
    // An enabled collider decides alone; the m_HoverSize box counts when the collider is absent or
    // disabled.
    if (const auto* box = gameObject()->GetComponent<engine::BoxCollider2D>(); box && box->enabled())
        return box->OverlapPoint(world);
    const engine::Vector3 p = transform()->position();
    // m_HoverSize is a full size, so half of it is compared: with {1, 1} and the object at x = 3,
    // world x from 2.5 to 3.5 counts, edges included.
    return std::fabs(world.x - p.x) <= m_HoverSize.x * 0.5f && std::fabs(world.y - p.y) <= m_HoverSize.y * 0.5f;
}

void OnMouseFx::Update() {
    const bool over = IsPointerOver();
    if (over) {
        GlobalResources* gr = GlobalResources::Instance();
        engine::ParticleSystem* effect = gr ? gr->GetParticle(kHoverEffect) : nullptr;
        if (gr && effect == gr->m_ElementsEmptyParticle) effect = nullptr;  // never copy the empty effect
        Fx_Manager::PlayAt(particles, effect, kHoverEffect);
        ENGINE_LOG_DEBUG("Encima");
    } else if (m_WasOver && particles) {
        particles->Stop();
    }
    // Stored last, so the branch above still sees the previous update's answer and Stop runs once
    // per exit.
    m_WasOver = over;
}

// Names must match exactly; an unknown name plays nothing.
void OnMouseFx::TestFx(std::string_view FxToTest) {
    Fx_Manager* fx = Fx_Manager::Instance();
    if (!fx) return;
    if (FxToTest == "PlayerCounterFx") {
        fx->UseParticles(0, "LightningStrikeBlueModified");
        fx->UseParticles(0, "StarBurst2D");
        fx->UseParticles(0, "FireworkBlue");
    } else if (FxToTest == "EnemyCounterFx") {
        fx->UseParticles(1, "BloodExplosionSpikyAnimated");
    } else if (FxToTest == "BannerFx") {
        fx->UseParticles(4, "ConfettiBlastRainbow");
        fx->UseParticles(4, "ItemSparkleRainbow");
        fx->UseParticles(4, "MagicNovaBlue");
    }
}
