/*
 * Moves a UI portrait through two phases that share m_ETA as their clock. Start fixes the rest
 * point and the box around it from which NewTarget draws. Initialize begins the slide; once that
 * ends, Update sets m_MustShake, and the trembling lasts until StopShake or ReturnToStartingPos
 * clears it.
 */
#include "game/presentation/ImageShake.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/GlobalResources.h"

void ImageShake::Start() {
    if (m_FinalPosition) {
        const engine::Vector3 p = m_FinalPosition->position();
        m_OriginPos = {p.x, p.y};
    }
    // With the default offset of 2 and an origin of (100, 50), targets fall within 98..102 and
    // 48..52. NewTarget reads these bounds, so they must be set first.
    m_MaxPositiveOffset = m_OriginPos + engine::Vector2{m_OriginOffset, m_OriginOffset};
    m_MaxNegativeOffset = m_OriginPos - engine::Vector2{m_OriginOffset, m_OriginOffset};
    NewTarget();
}

void ImageShake::NewTarget() {
    m_CurrentUpdate = engine::Random::Range(m_MinMaxDestUpdate.x, m_MinMaxDestUpdate.y);
    m_DestPos = {engine::Random::Range(m_MaxNegativeOffset.x, m_MaxPositiveOffset.x),
                 engine::Random::Range(m_MaxNegativeOffset.y, m_MaxPositiveOffset.y)};
}

engine::Vector2 ImageShake::Position() const {
    if (!m_Rect) return {};
    const engine::Vector3 p = m_Rect->position();
    return {p.x, p.y};
}

void ImageShake::SetPosition(engine::Vector2 p) {
    if (!m_Rect) return;
    m_Rect->SetPosition({p.x, p.y, m_Rect->position().z});
}

void ImageShake::Update() {
    const float dt = engine::Time::deltaTime();
    if (m_Moving) {
        m_ETA += 2 * dt;
        // Halves the remaining distance on each call, so 80 units become 40, then 20. The pace
        // therefore follows the frame rate, not dt.
        SetPosition((Position() + m_OriginPos) * 0.5f);
        if (m_SignGroup) m_SignGroup->alpha = std::min(m_ETA, 1.0f);
        if (m_ETA >= 1) {
            m_ETA = 0;
            m_Moving = false;
            m_MustShake = true;
        }
    }
    if (m_MustShake) {
        m_ETA += dt;
        if (m_ETA >= m_CurrentUpdate) {
            m_ETA = 0;
            NewTarget();
        }
        SetPosition((Position() + m_DestPos) * 0.5f);
    }
}

void ImageShake::ChangeSprites(int _id) {
    const GlobalResources* gr = GlobalResources::Instance();
    if (!gr) return;
    const std::string id = std::to_string(_id);
    if (m_Image) m_Image->sprite = gr->GetSprite("nerdIcon_" + id);
    if (m_SignImage) m_SignImage->sprite = gr->GetSprite("letrero_" + id);
    if (m_BGImage) m_BGImage->sprite = gr->GetSprite("versus_barra_" + id);
}

void ImageShake::Initialize() {
    m_Moving = true;
    // The shake leaves its own elapsed time in m_ETA, so the slide has to restart it from 0.
    m_ETA = 0;
}

void ImageShake::ReturnToStartingPos() {
    m_MustShake = false;
    if (m_StartingPosition) {
        const engine::Vector3 p = m_StartingPosition->position();
        SetPosition({p.x, p.y});
    }
    if (m_SignGroup) m_SignGroup->alpha = 0;
}

void ImageShake::StopShake() { m_MustShake = false; }
