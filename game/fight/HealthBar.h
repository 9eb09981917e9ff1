#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
}

// One fighter's bar: a main fill and a bleed fill behind it. A hit grows the
// bleed fill to the new level, then the main fill jumps to it. Each bar shows
// the share of the opponent's health its fighter has taken, so it fills up
// from empty as its fighter wins.
class HealthBar : public engine::Component {
public:
    void Update() override;

    void Initialize();
    void SetBarColor(int _id);
    void ResetBars();
    // True when the new target level is 0 or less.
    bool DoHitOnBar(float _hit, bool player_enemy, bool _enableTouch);

    engine::ui::Image* m_HealthBarMain = nullptr;   // scene
    engine::ui::Image* m_HealthBarBleed = nullptr;  // scene
    float m_Percentage_MainBar = 0;
    float m_Percentage_BleedBar = 0;
    bool m_UpdateMainBar = false;
    bool m_UpdateBleedBar = false;
    float m_BleedDuration = 0.5f;
    float m_BleedMultiplier = 0;
    float m_MainDuration = 0.75f;
    float m_MainMultiplier = 0;
};
