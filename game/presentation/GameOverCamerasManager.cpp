#include "game/presentation/GameOverCamerasManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {

void ShowGroup(engine::ui::CanvasGroup* g, bool show) {
    if (!g) return;
    g->alpha = show ? 1.0f : 0.0f;
    g->interactable = show;
    g->blocksRaycasts = show;
}

template <class T>
void Enable(T* c, bool on) {
    if (c) c->SetEnabled(on);
}

}  // namespace

void GameOverCamerasManager::EnableLayers(bool on) {
    m_Shown = on;
    Enable(m_GameOverCanvas, on);
    Enable(m_GameOverDimmerCanvas, on);
    Enable(m_GameOverRaycaster, on);
    Enable(m_GameOverDimmerRaycaster, on);
    Enable(m_CamDimmer, on);
    Enable(m_CamGameOver, on);
}

void GameOverCamerasManager::SetDimmerAlpha(float a) {
    // The scene picks the dimmer's colour; only its alpha moves.
    if (m_Dimmer) m_Color = m_Dimmer->color;
    m_Color.a = a;
    if (m_Dimmer) m_Dimmer->color = m_Color;
}

void GameOverCamerasManager::Initialize(bool _win, bool /*_adaptColor*/) {
    EnableLayers(true);
    m_ETA = 0;
    m_SetUp = true;
    m_GoingBack = false;
    ShowGroup(m_GameOverWinGroup, _win);
    ShowGroup(m_GameOverGroup, !_win);
    SetDimmerAlpha(0);
    const float depth = m_CamPosition ? m_CamPosition->position().z : 0;
    const engine::Vector3 target = m_CamTarget ? m_CamTarget->position() : engine::Vector3{};
    m_CamTargetPos = {target.x, target.y, depth};
}

void GameOverCamerasManager::ReturnToStart() {
    m_ETA = 0;
    m_SetUp = true;
    m_GoingBack = true;
    SetDimmerAlpha(0.5f);
    const float depth = m_CamPosition ? m_CamPosition->position().z : 0;
    const float height = m_CamTarget ? m_CamTarget->position().y : 0;
    m_CamTargetPos = {0, height, depth};
}

void GameOverCamerasManager::Update() {
    if (!m_SetUp) return;
    m_ETA += engine::Time::deltaTime();
    bool ended = false;
    if (m_ETA >= 1) {
        m_ETA = 1;
        m_SetUp = false;
        ended = true;
    }
    // Each frame covers the fraction m_ETA of what is left: slow at first,
    // landing exactly when the second is up.
    if (m_CamPosition) {
        const engine::Vector3 p = m_CamPosition->position();
        m_CamPosition->SetPosition(p + (m_CamTargetPos - p) * m_ETA);
    }
    SetDimmerAlpha(m_GoingBack ? 0.5f - 0.5f * m_ETA : 0.5f * m_ETA);
    if (ended && m_GoingBack) {
        EnableLayers(false);
        // Ready for the next time; with its canvas off it is not drawn.
        ShowGroup(m_GameOverGroup, true);
    }
}
