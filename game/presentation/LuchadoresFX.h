#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
class Transform;
}  // namespace engine

// One fighter's effect layer: announces the move being made by playing the
// move's name as a particle effect, in Spanish for Spanish players and in
// English for everyone else. The two effect images are placed and dressed
// but stay hidden (no caller turns their switches on).
class LuchadoresFX : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;

    void SetFX(int _fxid, int _luchadorid, bool _usesPrimary, bool _usesSecondary, bool _usesMainParticles,
               bool _usesSecondaryParticles);

    // The effect the last SetFX played (nullptr when none was there).
    engine::ParticleSystem* lastPlayed() const { return m_LastPlayed; }

    engine::Transform* m_MainFXRect = nullptr;             // scene
    engine::Transform* m_SecondaryFXRect = nullptr;        // scene
    engine::SpriteRenderer* m_MainFXImage = nullptr;       // scene
    engine::SpriteRenderer* m_SecondaryFXImage = nullptr;  // scene
    std::vector<engine::ParticleSystem*> m_AttackNamesSPA;  // scene: move + character * m_NumberOfAttacks
    std::vector<engine::ParticleSystem*> m_AttackNamesENG;  // scene
    bool m_IsEnemy = false;                                 // scene
    int m_FXID = 0;
    int m_LuchadorID = 0;
    int m_NumberOfAttacks = 4;
    engine::Color m_MainFXColor{1, 1, 1, 1};
    engine::Color m_SecondaryFXColor{1, 1, 1, 1};
    std::array<engine::Vector2, 4> m_MainFXPositions{{{-16, -40}, {17, -40}, {0, 0}, {0, 0}}};
    std::array<engine::Vector2, 4> m_MainFXStartSizes{{{170, 100}, {170, 100}, {0, 0}, {0, 0}}};
    std::array<engine::Vector2, 4> m_SecondaryFXStartSizes{{{0, 0}, {79, 100}, {0, 0}, {0, 0}}};
    // World units per position/size unit above (the tables are in canvas units).
    float m_UnitsPerPoint = 0.01f;

private:
    bool m_UsesPrimary = false;
    bool m_UsesSecondary = false;
    engine::ParticleSystem* m_LastPlayed = nullptr;
};
