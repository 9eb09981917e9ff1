#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class Text;
}

// A hint that shows at full strength for half of m_TimeToFade after
// SetVisible, then fades out during the other half.
class FadeAwayText : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void SetVisible();

    engine::ui::Text* m_Text = nullptr;  // nullptr: the label on this object
    engine::Color m_Color;
    float m_TimeToFade = 2;
    float m_ETA = 0;
    float m_TimeMultiplier = 0;
};
