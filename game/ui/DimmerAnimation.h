#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class Image;
}

// A white flash: DoDim raises the image's alpha from 0 to 1 over the first
// half of m_DimDuration and back to 0 over the second, in fixed steps.
class DimmerAnimation : public engine::Component {
public:
    void Start() override;
    void FixedUpdate() override;
    void DoDim();

    engine::ui::Image* m_Image = nullptr;  // nullptr: the image on this object
    engine::Color m_Color;
    float m_DimDuration = 0.7f;
    float m_DimMultiplier = 0;
    float m_DimETA = 0;
    bool m_Dimming = false;

private:
    void Apply();
};
