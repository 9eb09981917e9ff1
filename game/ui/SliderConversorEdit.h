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
class LoaderColor;
class UICanvasScale;

// The campaign map's world slider: a five-card strip that always comes to
// rest on one card. Dragging cross-fades the background's "_Color" weights;
// each release steps one world left or right and glides there on the fixed
// step, reporting the world to the scene selector and the campaign map.
class SliderConversorEdit : public engine::Component {
public:
    static constexpr int kLastID = 4;
    static constexpr float kSegments = 5;  // proxy factor k
    static constexpr float kCap = 5;       // cap c of the blue and alpha ramps
    static constexpr float kGlideSpeed = 8;
    // The glide ends this close to its target, in normalised strip units.
    static constexpr float kArrival = 1e-4f;

    enum class State { Resting, Held, Gliding };

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Lays the cards out, selects `last_campaign` (clamped to 0..4) and glides there.
    void Initialize(int last_campaign);
    void OnPressed();
    void OnRelease();
    void OnValueChange();
    // Stores the chosen colour for a character slider; the world slider has no chooser.
    void SetColorPref();
    engine::Color ObtainColor();
    float GetProxyValue() const { return m_ProxyValue; }

    // p, the strip's horizontal normalised position (0 when there is no strip).
    float Position() const;
    State state() const;
    // The position id rests at (id × 0.25).
    static float TargetOf(int id) { return static_cast<float>(id) * 0.25f; }
    // The channel weights of a proxy value, the slider's formula with cap c.
    static engine::Color Weights(float x, float cap);

    engine::ui::ScrollRect* m_Slider = nullptr;
    std::shared_ptr<engine::Material> m_Background;
    engine::ui::RectTransform* m_Container = nullptr;
    engine::ui::RectTransform* m_Icon0 = nullptr;
    engine::ui::RectTransform* m_Icon1 = nullptr;
    engine::ui::RectTransform* m_Icon2 = nullptr;
    engine::ui::RectTransform* m_Icon3 = nullptr;
    engine::ui::RectTransform* m_Icon4 = nullptr;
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
    UICanvasScale* m_CanvasScale = nullptr;
    engine::Vector2 m_TempVector2{};
    LoaderColor* m_LoaderColor = nullptr;
    bool checkLevel = false;
    float m_SliderNormalized = 0;

private:
    void Layout();
    void Bind();
    void ReactToWorld();
    bool m_Bound = false;
    std::uint64_t m_Handles[3] = {};
};
