#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Material;
class SpriteRenderer;
class TrailRenderer;
class Transform;
}  // namespace engine

// The animated hand that traces the first chain for a new player.
class TutorialHand : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    void AddToList(engine::Transform* t);
    void BeginCountdown();
    void EndTutorial();
    void ShowLine(bool show);
    // Running with a path: counting down to a trace or tracing it.
    bool ShowingMove() const { return m_TutoActive && !m_Elements.empty(); }

    engine::Transform* m_Transform = nullptr;
    engine::SpriteRenderer* m_Hand = nullptr;
    engine::TrailRenderer* m_Trail = nullptr;
    std::shared_ptr<engine::Material> m_TrailMaterial;
    std::vector<engine::Transform*> m_Elements;
    std::vector<engine::Vector3> m_Positions;
    bool m_TutoActive = false;
    float m_Countdown = 0;
    float m_Lerp = 0;
    float m_LerpSpeed = 3;
    engine::Color m_MatColor = engine::Color::white();
    int m_CurrentStep = 0;
};
