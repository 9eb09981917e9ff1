#include "game/fight/HealthBar.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/TouchManager.h"
#include "game/fight/FightManager.h"
#include "game/fight/HUDCombosManager.h"
#include "game/presentation/GlobalResources.h"

namespace {
// The fight writes whole numbers there; anything else reads as 0.
int ReadWholeNumber(const engine::ui::Text* text) {
    if (!text) return 0;
    int value = 0;
    const std::string& s = text->text;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}
}  // namespace

void HealthBar::Initialize() {
    m_Percentage_MainBar = 0;
    m_Percentage_BleedBar = 0;
    if (m_HealthBarMain) m_HealthBarMain->fillAmount = 0;
    if (m_HealthBarBleed) m_HealthBarBleed->fillAmount = 0;
}

void HealthBar::SetBarColor(int _id) {
    GlobalResources* gr = GlobalResources::Instance();
    if (!gr || !m_HealthBarMain) return;
    m_HealthBarMain->sprite = gr->GetSprite("barra" + std::to_string(_id));
}

void HealthBar::ResetBars() {
    m_MainMultiplier = m_MainDuration > 0 ? m_Percentage_MainBar / m_MainDuration : 0;
    m_UpdateMainBar = true;
    m_UpdateBleedBar = true;
    m_Percentage_MainBar = 0;
    m_Percentage_BleedBar = 0;
}

bool HealthBar::DoHitOnBar(float _hit, bool player_enemy, bool _enableTouch) {
    FightManager* fight = FightManager::TryInstance();
    const int h = fight ? ReadWholeNumber(player_enemy ? fight->m_CurrentEnemyHealth_txt : fight->m_CurrentPlayerHealth_txt)
                        : 0;
    // A missing or zero reference cannot be divided by: such a bar stays put.
    m_Percentage_MainBar = h != 0 ? _hit * 100.0f / static_cast<float>(h) : m_Percentage_MainBar;
    ENGINE_LOG_DEBUG("Vida" + std::to_string(m_Percentage_MainBar));
    m_UpdateBleedBar = true;
    m_BleedMultiplier = m_BleedDuration > 0 ? (m_Percentage_BleedBar + m_Percentage_MainBar) / m_BleedDuration : 1e6f;
    if (_enableTouch) {
        if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = true;
        if (HUDCombosManager* combos = HUDCombosManager::Instance()) {
            combos->ResetAngerIncrement();
            combos->DisableCounters();
        }
    }
    return m_Percentage_MainBar <= 0;
}

void HealthBar::Update() {
    const float dt = engine::Time::deltaTime();
    if (m_UpdateBleedBar) {
        m_Percentage_BleedBar += dt * m_BleedMultiplier;
        if (m_Percentage_MainBar <= m_Percentage_BleedBar) {
            m_Percentage_BleedBar = m_Percentage_MainBar;
            m_UpdateBleedBar = false;
            if (m_HealthBarMain) m_HealthBarMain->fillAmount = std::clamp(m_Percentage_MainBar, 0.0f, 1.0f);
        }
        if (m_HealthBarBleed) m_HealthBarBleed->fillAmount = std::clamp(m_Percentage_BleedBar, 0.0f, 1.0f);
    }
    if (m_UpdateMainBar) {
        m_Percentage_MainBar -= dt * m_MainMultiplier;
        if (m_Percentage_MainBar <= 0) {
            m_Percentage_MainBar = 0;
            m_UpdateMainBar = false;
        }
        if (m_HealthBarMain) m_HealthBarMain->fillAmount = std::clamp(m_Percentage_MainBar, 0.0f, 1.0f);
    }
}
