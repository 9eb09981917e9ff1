#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

// A button's breathing pulse: while switched on its scale swings between 1
// and m_MaxScale every m_Period seconds; switched off it rests at scale 1.
class PulseScaler : public engine::Component {
public:
    void Update() override;
    void SetPulsing(bool on);
    bool IsPulsing() const { return m_Pulsing; }

    engine::Transform* m_Rect = nullptr;  // nullptr: this object's rectangle
    float m_MaxScale = 1.08f;
    float m_Period = 1.1f;

private:
    engine::Transform* Target();
    bool m_Pulsing = false;
    float m_ETA = 0;
};
