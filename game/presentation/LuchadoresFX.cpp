/*
 * Prepares and plays the effect that goes with a fighter's move. SetFX places and dresses the two
 * images, then picks a particle system by move and character from the list of the selected
 * language. A move out of range or an empty slot in that list ends the call early and leaves
 * m_LastPlayed null. Start hides both images until a SetFX call asks for them.
 */
#include "game/presentation/LuchadoresFX.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/foundation/LanguageManager.h"
#include "game/presentation/GlobalResources.h"

namespace {
void Show(engine::SpriteRenderer* image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}

// The world size of a sprite scaled to `size` points (0 hides nothing: it is the sprite's own).
void Size(engine::SpriteRenderer* image, engine::Transform* rect, engine::Vector2 size, float unitsPerPoint) {
    engine::Transform* t = rect ? rect : (image ? image->transform() : nullptr);
    if (!t || !image || !image->sprite()) return;
    const engine::Vector2 native = image->sprite()->worldSize();
    if (native.x <= 0 || native.y <= 0 || size.x <= 0 || size.y <= 0) return;
    // The scale is the wanted world size over the sprite's own: 170 by 100 points at 0.01 make 1.7
    // by 1, so a sprite of 3.4 by 2 gets 0.5 on both axes.
    t->SetLocalScale({size.x * unitsPerPoint / native.x, size.y * unitsPerPoint / native.y, 1});
}
}  // namespace

void LuchadoresFX::Start() {
    Show(m_MainFXImage, false);
    Show(m_SecondaryFXImage, false);
    m_MainFXColor = {1, 1, 1, 1};
    m_SecondaryFXColor = {1, 1, 1, 1};
}

void LuchadoresFX::SetFX(int _fxid, int _luchadorid, bool _usesPrimary, bool _usesSecondary, bool, bool) {
    m_LuchadorID = _luchadorid;
    m_FXID = _fxid;
    m_UsesPrimary = _usesPrimary;
    m_UsesSecondary = _usesSecondary;
    m_LastPlayed = nullptr;
    // This check covers all three per-move tables, since each has four entries.
    if (_fxid < 0 || _fxid >= static_cast<int>(m_MainFXPositions.size())) return;

    if (m_MainFXRect) {
        engine::Vector2 p = m_MainFXPositions[static_cast<size_t>(_fxid)];
        // The enemy side mirrors the table: an x of -16 becomes 16, which is 0.16 world units at
        // the default factor.
        if (m_IsEnemy) p.x = -p.x;
        const engine::Vector3 old = m_MainFXRect->localPosition();
        m_MainFXRect->SetLocalPosition({p.x * m_UnitsPerPoint, p.y * m_UnitsPerPoint, old.z});
    }
    if (GlobalResources* gr = GlobalResources::Instance()) {
        // Few characters: the two names stay within the short-string buffer.
        if (m_MainFXImage) m_MainFXImage->SetSprite(gr->GetSprite("fx_" + std::to_string(_luchadorid)));
        if (m_SecondaryFXImage) m_SecondaryFXImage->SetSprite(gr->GetSprite("subfx_" + std::to_string(_luchadorid)));
    }
    // Zero alpha leaves both images transparent even when the flags below activate them.
    m_MainFXColor.a = 0;
    m_SecondaryFXColor.a = 0;
    if (m_MainFXImage) m_MainFXImage->SetColor(m_MainFXColor);
    if (m_SecondaryFXImage) m_SecondaryFXImage->SetColor(m_SecondaryFXColor);
    Show(m_MainFXImage, m_UsesPrimary);
    Show(m_SecondaryFXImage, m_UsesSecondary);
    // Must follow the sprite assignment, because Size divides by the dimensions of the sprite now
    // set.
    Size(m_MainFXImage, m_MainFXRect, m_MainFXStartSizes[static_cast<size_t>(_fxid)], m_UnitsPerPoint);
    Size(m_SecondaryFXImage, m_SecondaryFXRect, m_SecondaryFXStartSizes[static_cast<size_t>(_fxid)], m_UnitsPerPoint);

    const bool spanish = LanguageManager::IsAlive() &&
                         LanguageManager::Instance()->SelectedLang == LanguageManager::Lang::Español;
    const std::vector<engine::ParticleSystem*>& names = spanish ? m_AttackNamesSPA : m_AttackNamesENG;
    // Each character owns a run of m_NumberOfAttacks slots: move 2 of character 3 is 2 + 3 * 4 =
    // 14.
    const int index = _fxid + _luchadorid * m_NumberOfAttacks;
    if (index < 0 || index >= static_cast<int>(names.size()) || !names[static_cast<size_t>(index)]) return;
    m_LastPlayed = names[static_cast<size_t>(index)];
    m_LastPlayed->Play(true);
}
