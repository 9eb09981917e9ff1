#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

// A scale pulse: from the start scale to m_MaxScale at half of
// m_AnimationTime and back at the end (optionally mirrored on x).
class RectScaleAnim : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void StartAnimation();
    // 4 (t - t^2): 0 at both ends, 1 at half time.
    float LerpValue() const { return 4 * (m_ETA - m_ETA * m_ETA); }

    engine::Transform* m_Rect = nullptr;  // nullptr: this object's rectangle
    float m_MaxScale = 1.2f;
    float m_AnimationTime = 0.3f;
    engine::Vector3 m_StartScale{1, 1, 1};
    engine::Vector3 m_TempScale{1, 1, 1};
    float m_ETA = 0;
    float m_TimeMultiplier = 0;
    bool m_IsAnimating = false;
    bool m_Mirrored = false;
};
