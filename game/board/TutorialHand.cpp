#include "game/board/TutorialHand.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

using engine::Vector3;

void TutorialHand::Awake() {
    if (!m_Transform) m_Transform = transform();
    m_Elements.reserve(8);
    m_Positions.reserve(8);
}

void TutorialHand::AddToList(engine::Transform* t) {
    if (t) m_Elements.push_back(t);
}

void TutorialHand::BeginCountdown() {
    m_Countdown = 3;
    m_TutoActive = true;
    if (m_Trail) m_Trail->SetEnabled(false);
}

void TutorialHand::EndTutorial() {
    m_TutoActive = false;
    if (m_Trail) {
        m_Trail->Clear();
        m_Trail->SetEnabled(false);
    }
    if (m_Hand) m_Hand->SetEnabled(false);
}

void TutorialHand::ShowLine(bool show) {
    if (!m_TutoActive || !m_TrailMaterial) return;
    engine::Color c = m_MatColor;
    c.a = show ? 1.0f : 0.0f;
    m_TrailMaterial->SetMainColor(c);
}

void TutorialHand::Update() {
    if (!m_TutoActive) return;
    const float dt = engine::Time::deltaTime();
    if (m_Countdown > 0) {
        m_Countdown -= dt;
        if (m_Countdown > 0) return;
        m_Positions.clear();
        const float z = m_Transform->position().z;
        for (engine::Transform* t : m_Elements) {
            const Vector3 p = t->position();
            m_Positions.push_back({p.x, p.y, z});
        }
        m_Lerp = 0;
        m_CurrentStep = 0;
        if (!m_Positions.empty()) m_Transform->SetPosition(m_Positions.front());
        if (m_Trail) m_Trail->SetEnabled(true);
        return;
    }
    const int n = static_cast<int>(m_Positions.size());
    if (n == 0) return;
    m_Lerp += dt * m_LerpSpeed;
    if (m_CurrentStep < n - 1) {
        const auto s = static_cast<size_t>(m_CurrentStep);
        m_Transform->SetPosition(Vector3::Lerp(m_Positions[s], m_Positions[s + 1], std::min(m_Lerp, 1.0f)));
    }
    if (m_Lerp >= 1) {
        m_Lerp = 0;
        ++m_CurrentStep;
        if (m_CurrentStep == n) {
            m_Transform->SetPosition(m_Positions.front());
            if (m_Trail) m_Trail->Clear();
            if (m_Hand) m_Hand->SetEnabled(false);
        } else if (m_CurrentStep > n) {
            m_CurrentStep = 0;
            if (m_Hand) m_Hand->SetEnabled(true);
        }
    }
}
