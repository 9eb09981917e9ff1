#pragma once
#include "engine/core/Component.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class RectTransform;
}

// Screen-space overlays have no world to fly a camera over, so the camera a
// GameOverCamerasManager moves is a rig: its x goes from 0 (the match) to the
// target's 1 (the overlay), and this slides the overlay's content in from
// the right by that much of its width, and out again on the way back.
class OverlaySlide : public engine::Component {
public:
    void LateUpdate() override;

    engine::Transform* m_Rig = nullptr;
    engine::ui::RectTransform* m_Content = nullptr;
    float m_Width = 320;  // canvas units the content travels
};
