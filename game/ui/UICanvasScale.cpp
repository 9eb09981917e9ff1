/*
 * Recomputes a canvas rectangle's width from the screen's aspect ratio whenever the screen size
 * differs from the one last used, and keeps the ratio as a factor.
 */
#include "game/ui/UICanvasScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

void UICanvasScale::Awake() {
    m_BaseAspRat = m_BaseResolution.y / m_BaseResolution.x;
    Resize();
}

void UICanvasScale::Start() {
    // Scene data (base resolution, rectangle) is set after creation.
    m_BaseAspRat = m_BaseResolution.y / m_BaseResolution.x;
    Resize();
}

void UICanvasScale::Update() {
    if (engine::Screen::width() != m_ScreenW || engine::Screen::height() != m_ScreenH) Resize();
}

void UICanvasScale::Resize() {
    if (!m_RectTransform) m_RectTransform = dynamic_cast<engine::ui::RectTransform*>(transform());
    if (!m_RectTransform) {
        engine::Log::Warning("UICanvasScale on " + gameObject()->name() + " has no RectTransform to resize");
        SetEnabled(false);
        return;
    }
    m_ScreenW = engine::Screen::width();
    m_ScreenH = engine::Screen::height();
    // A zero size is remembered but not divided by; the previous factor and rectangle stay until
    // the screen size changes again.
    if (m_ScreenW <= 0 || m_ScreenH <= 0) return;
    m_CurAspRat = static_cast<float>(m_ScreenH) / static_cast<float>(m_ScreenW);
    // With a 320x568 base on a square screen, 1.775 / 1 widens 320 to 568.
    m_Factor = m_BaseAspRat / m_CurAspRat;
    m_RectTransform->SetSize({m_Factor * m_BaseResolution.x, m_BaseResolution.y});
}
