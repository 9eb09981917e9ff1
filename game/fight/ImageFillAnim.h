#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
}

// Fills one image from empty to full with an ease-out curve (fast start,
// slow finish). The anger meter's segments are these.
class ImageFillAnim : public engine::Component {
public:
    void Start() override;
    void Update() override;

    void StartAnimation();
    // Back to empty; a running fill goes on from there.
    void EmptyFill();
    bool HasBeenAnimated() const { return m_ETA == 1; }
    float FillValue() const { return 2 * m_ETA - m_ETA * m_ETA; }

    engine::ui::Image* m_Image = nullptr;  // scene
    float m_AnimationTime = 0.4f;          // scene
    float m_ETA = 0;
    float m_TimeMultiplier = 0;
    bool m_IsAnimating = false;
};
