#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
namespace engine::ui {
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class Image;
}  // namespace engine::ui

// Moves a camera sideways to an overlay (victory, game over, the game-over
// pop-up, the versus banner) in one second while a dimmer fades in to half
// black, and back again while it fades out. The match HUD owns three.
class GameOverCamerasManager : public engine::Component {
public:
    void Update() override;

    // `_adaptColor` does not change what is shown.
    void Initialize(bool _win, bool _adaptColor);
    void ReturnToStart();

    engine::ui::Canvas* m_GameOverCanvas = nullptr;
    engine::ui::Canvas* m_GameOverDimmerCanvas = nullptr;
    engine::ui::GraphicRaycaster* m_GameOverRaycaster = nullptr;
    engine::ui::GraphicRaycaster* m_GameOverDimmerRaycaster = nullptr;
    engine::Camera* m_CamDimmer = nullptr;
    engine::Camera* m_CamGameOver = nullptr;
    engine::Transform* m_CamPosition = nullptr;
    engine::Transform* m_CamTarget = nullptr;
    bool m_SetUp = false;
    bool m_GoingBack = false;
    float m_ETA = 0;
    engine::ui::CanvasGroup* m_GameOverGroup = nullptr;
    engine::ui::CanvasGroup* m_GameOverWinGroup = nullptr;  // may be absent
    engine::ui::Image* m_Dimmer = nullptr;
    engine::Vector3 m_CamTargetPos{};
    engine::Color m_Color{0, 0, 0, 0};

    // Shown or moving: the layers are on.
    bool IsShown() const { return m_Shown; }

private:
    void EnableLayers(bool on);
    void SetDimmerAlpha(float a);
    bool m_Shown = false;
};
