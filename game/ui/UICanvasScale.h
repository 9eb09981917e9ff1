#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class RectTransform;
}

// Keeps a canvas rectangle at the base height and widens or narrows it to the
// screen's aspect ratio; the picker sliders read the factor for their layout.
class UICanvasScale : public engine::Component {
public:
    void Awake() override;
    void Start() override;
    // The window may be resized (desktop) or rotated: follow the screen.
    void Update() override;

    void Resize();
    float GetFactor() const { return m_Factor; }

    engine::Vector2 m_BaseResolution{320, 568};
    engine::ui::RectTransform* m_RectTransform = nullptr;  // nullptr: the one on this object
    float m_CurAspRat = 0;
    float m_BaseAspRat = 0;
    float m_Factor = 1;

private:
    int m_ScreenW = -1, m_ScreenH = -1;
};
