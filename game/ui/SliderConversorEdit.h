#pragma once
#include "game/ui/PickerSliderBase.h"

// The campaign map's world slider: the picker slider's five-card form. Each
// release steps one world left or right and glides there on the fixed step;
// every change of world goes to the scene selector and to the map's round
// counter and play buttons. The map starts it (`Initialize(last_campaign)`),
// and it glides in to that world from wherever the strip was built.
class SliderConversorEdit : public PickerSliderBase {
public:
    static constexpr int kLastID = 4;
    static constexpr float kSegments = 5;  // proxy factor k
    static constexpr float kCap = 5;       // cap c of the blue and alpha ramps
    // The glide ends this close to its target, in normalised strip units.
    static constexpr float kArrival = 1e-4f;

    using State = PickerSliderBase::SliderState;

    SliderConversorEdit() : PickerSliderBase({kLastID, kSegments, kCap, 0.25f, kArrival, true}) {}
    // Only binds the strip: the campaign map initialises the slider.
    void Start() override { Bind(); }
    void FixedUpdate() override;

    // Lays the cards out, selects `last_campaign` (clamped to 0..4) and glides there.
    void Initialize(int last_campaign);
    State state() const { return PickerSliderBase::State(); }
    // The position id rests at (id × 0.25).
    static float TargetOf(int id) { return static_cast<float>(id) * 0.25f; }

    engine::ui::RectTransform* m_Icon0 = nullptr;
    engine::ui::RectTransform* m_Icon1 = nullptr;
    engine::ui::RectTransform* m_Icon2 = nullptr;
    engine::ui::RectTransform* m_Icon3 = nullptr;
    engine::ui::RectTransform* m_Icon4 = nullptr;
    bool checkLevel = false;
    float m_SliderNormalized = 0;

protected:
    void LayoutIcons() override;
    void InitializeSelection() override;
    void EnemyRuleWithChooser() override;
    void WorldReaction() override;

private:
    int m_LastCampaign = 0;
};
