#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Material;
}
namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui
class ChooseYourCharacter;
class LoaderColor;
class UICanvasScale;

// The picker sliders' one algorithm: a horizontal strip that always comes to
// rest on one icon. Dragging cross-fades the background's "_Color" weights;
// a release steps one icon left or right, whatever the distance dragged, and
// glides there. With a character chooser attached it picks the character,
// otherwise the world. The variants give the table of differences.
class PickerSliderBase : public engine::Component {
public:
    enum class SliderState { Resting, Held, Gliding };
    // Each fixed step of a glide covers step × kGlideSpeed of the way left.
    static constexpr float kGlideSpeed = 8;

    // What one variant changes in the shared algorithm.
    struct Variant {
        std::int32_t lastID = 1;
        float proxyFactor = 2;   // k: p scaled to the number of segments
        float cap = 1;           // c: the cap of the blue and alpha ramps
        float targetScale = 1;   // p the strip glides to for id i is i * targetScale
        float arrival = 0.001f;  // a glide lands on its stop once this close (an eased approach never arrives)
        bool glidesToStart = false;  // Initialize glides to the selection instead of opening on it
    };

    explicit PickerSliderBase(Variant variant) : m_Variant(variant) {}
    // Binds the strip's events and initialises (a variant started by its
    // scene's manager only binds).
    void Start() override;
    void FixedUpdate() override { GlideStep(); }
    // The strip's events hold this slider; a strip that outlives it must not call back.
    void OnDestroy() override;

    void Initialize();
    void OnPressed();
    void OnRelease();
    void OnValueChange();
    void SetColorPref();
    engine::Color ObtainColor();
    float GetProxyValue() const { return m_ProxyValue; }

    // Moves the selection to `id` as a release would and glides there (a tap
    // on a character, which must keep the strip and the choice in step).
    void SelectID(std::int32_t id);

    float Position() const;  // p, 0..1
    SliderState State() const;
    const Variant& variant() const { return m_Variant; }
    // p the strip rests at for `id`, inside the strip's 0..1.
    float TargetOf(std::int32_t id) const;

    // The channel weights of the shared ramp for x with cap c (pure: tests).
    static engine::Color Weights(float x, float cap);

    engine::ui::ScrollRect* m_Slider = nullptr;
    std::shared_ptr<engine::Material> m_Background;  // "_Color" carries the weights
    engine::ui::RectTransform* m_Container = nullptr;
    bool m_ExtendedSlider = false;
    engine::Color m_BaseColor{1, 0, 0, 0};
    float m_ProxyValue = 0;
    bool m_PointerActive = false;
    bool m_TargetReached = true;
    float m_PrevHorizontal = 0;
    float m_TargetDestination = 0;
    std::int32_t m_CurrentID = 0;
    float m_BorderSeparation = 0;
    float m_BaseIconSeparation = 0;
    float m_ImageSize = 0;
    float m_TrueBorderSeparation = 0;
    UICanvasScale* m_CanvasScale = nullptr;  // nullptr: factor 1 (the canvas already scales base units)
    engine::Vector2 m_TempVector2{};
    LoaderColor* m_LoaderColor = nullptr;
    ChooseYourCharacter* m_ChooseCharacters = nullptr;

protected:
    void Bind();
    // One step of the glide; false when the strip is held, resting or not yet initialised.
    bool GlideStep();
    float Factor() const;
    virtual void LayoutIcons() = 0;
    // The selection the strip starts on; the world and enemy it implies.
    virtual void InitializeSelection() = 0;
    virtual void ColourOutputs() {}
    virtual void EnemyRuleWithChooser() = 0;
    virtual void WorldReaction() = 0;
    void SetIconX(engine::ui::RectTransform* icon, float x);

private:
    void ApplyChoice();
    void SetPosition(float p);

    Variant m_Variant;
    bool m_Bound = false;
    bool m_Initialized = false;
    std::uint64_t m_Handles[3] = {};
};
