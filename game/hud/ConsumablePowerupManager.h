#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class ConsumablePowerupButton;
class ConsumablePowerupElement;

// Runs the drag of a stock powerup from its button to the board: the carried
// picture follows the pointer, and the release offers the drop to chain input
// (TouchManager::TryPlaceConsumable); an accepted drop spends one unit.
class ConsumablePowerupManager : public engine::Component {
public:
    static ConsumablePowerupManager* Instance() { return _instance; }

    ConsumablePowerupManager();
    ~ConsumablePowerupManager() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartDrag(int id);
    void UpdatePosition();
    void TerminateDrag();
    // Every button again from the stored stock (the match start and the store's close).
    void InitializeButtons();

    ConsumablePowerupElement* m_Consumable = nullptr;
    std::vector<ConsumablePowerupButton*> m_ButtonsForConsumables;  // index = powerup type
    bool m_IsDragging = false;
    int m_CurrentDrag = -1;
    engine::Vector3 m_MousePos{};  // last pointer position, screen pixels (the carried picture is UI)
    static inline ConsumablePowerupManager* _instance = nullptr;
};
