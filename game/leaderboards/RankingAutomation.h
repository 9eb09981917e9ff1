#pragma once
#include <array>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}
class RankingController;
class RankingUIController;

// The ranking panel's share of the headless driver: the "ranking" state
// section (selection, rows as shown, the own row, reads since opening and
// the paths of the buttons a player could press now). One panel per scene.
class RankingAutomation : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    RankingController* m_Controller = nullptr;
    RankingUIController* m_View = nullptr;
    std::array<engine::ui::Button*, 2> m_Tabs{};
    std::array<engine::ui::Button*, 5> m_Worlds{};
    engine::ui::Button* m_Close = nullptr;

private:
    bool m_Registered = false;
};
