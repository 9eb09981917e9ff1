/*
 * Carries one drag at a time, with m_IsDragging as the gate. StartDrag shows the picture, Update
 * moves it while the pointer is held, and the release leads to TerminateDrag, where the board
 * accepts or refuses the drop. A refused drop leaves the stock as it was. The same number indexes
 * the buttons, the saved stock and the current drag.
 */
#include "game/hud/ConsumablePowerupManager.h"

#include "engine/core/Input.h"
#include "game/board/TouchManager.h"
#include "game/foundation/SaveHelper.h"
#include "game/hud/ConsumablePowerupButton.h"
#include "game/hud/ConsumablePowerupElement.h"

ConsumablePowerupManager::ConsumablePowerupManager() { _instance = this; }

ConsumablePowerupManager::~ConsumablePowerupManager() {
    // The comparison keeps an older manager that is destroyed late from clearing the pointer of
    // the one that replaced it.
    if (_instance == this) _instance = nullptr;
}

void ConsumablePowerupManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void ConsumablePowerupManager::Start() { InitializeButtons(); }

void ConsumablePowerupManager::InitializeButtons() {
    for (size_t i = 0; i < m_ButtonsForConsumables.size(); ++i)
        if (ConsumablePowerupButton* b = m_ButtonsForConsumables[i])
            b->Initialize(SaveHelper::GetInt(SaveHelper::SaveKeys::CONSUMABLE_STOCK, static_cast<std::int32_t>(i)));
}

void ConsumablePowerupManager::StartDrag(int id) {
    const TouchManager* touch = TouchManager::Instance();
    if (m_IsDragging || !touch || !touch->m_IsActive) return;
    m_CurrentDrag = id;
    m_IsDragging = true;
    if (m_Consumable) m_Consumable->SetActive(id);
    // Placed at once, so the picture does not wait at its resting place until the next Update.
    UpdatePosition();
}

void ConsumablePowerupManager::UpdatePosition() {
    m_MousePos = engine::Input::mousePosition();
    if (m_Consumable) m_Consumable->SetPosition(m_MousePos);
}

void ConsumablePowerupManager::Update() {
    if (!m_IsDragging) return;
    // The press belongs to the UI (it began on a button), so the raw pointer
    // tells when it ends.
    if (engine::Input::RawPointerUp() || !engine::Input::RawPointerHeld()) {
        TerminateDrag();
        return;
    }
    UpdatePosition();
}

void ConsumablePowerupManager::TerminateDrag() {
    // Read afresh, because Update skips UpdatePosition on the release frame and m_MousePos still
    // holds the previous position.
    const engine::Vector3 p = engine::Input::mousePosition();
    TouchManager* touch = TouchManager::Instance();
    // A pause or a panel that came up while the powerup was carried takes
    // the board away: the drop is not offered.
    if (touch && touch->m_IsActive && touch->TryPlaceConsumable({p.x, p.y}, m_CurrentDrag) && m_CurrentDrag >= 0 &&
        m_CurrentDrag < static_cast<int>(m_ButtonsForConsumables.size()))
        if (ConsumablePowerupButton* b = m_ButtonsForConsumables[static_cast<size_t>(m_CurrentDrag)])
            b->SubtractFromStock();
    if (m_Consumable) m_Consumable->SetInactive();
    m_IsDragging = false;
}
