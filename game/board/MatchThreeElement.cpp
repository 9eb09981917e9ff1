#include "game/board/MatchThreeElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardLinks.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/flow/SceneSelector.h"

using engine::Vector2;
using engine::Vector3;

const char* MatchThreeElement::DestroyParticleName(int visualID) {
    switch (visualID) {
        case 0: return "RoundHitBlue";
        case 1: return "RoundHitYellow";
        case 2: return "RoundHitRed";
        case 3: return "RoundHitGreen";
        default: return nullptr;
    }
}

void MatchThreeElement::Awake() {
    if (!m_Transform) m_Transform = transform();
    if (!m_SpriteRenderer) m_SpriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!m_Rigidbody2D) m_Rigidbody2D = gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!m_BoxColl2D) m_BoxColl2D = gameObject()->GetComponent<engine::BoxCollider2D>();
}

void MatchThreeElement::InitializeElement(int idx) {
    if (m_Initialized) return;
    m_AnimSpeedMultiplier = m_OldAnimSpeed = engine::Random::Range(m_AnimSpeedMinMax.x, m_AnimSpeedMinMax.y);
    m_Initialized = true;
    if (m_Rigidbody2D) {
        m_Rigidbody2D->SetBodyType(engine::RigidbodyType2D::Dynamic);
        m_Rigidbody2D->SetVelocity({0, 0});
        m_Rigidbody2D->WakeUp();
    }
    if (m_BoxColl2D) m_BoxColl2D->SetIsTrigger(false);
    m_ToDropDown = 0;
    m_HasBeenDestroyed = false;
    m_IsSelected = false;
    m_ArrayID = idx;
    if (m_IsPowerup) BoardLinks::PlayParticle(TakeEffect(BoardEffects::IdleKind(m_PowerupType), IdleSlot(m_PowerupType)));
}

engine::ParticleSystem** MatchThreeElement::IdleSlot(int type) {
    switch (type) {
        case 0: return &m_HorizontalPowerupIdle;
        case 1: return &m_VerticalPowerupIdle;
        case 2: return &m_CrossPowerupIdle;
        case 3: return &m_RadialPowerupIdle;
        default: return nullptr;
    }
}

engine::ParticleSystem** MatchThreeElement::BurstSlot(int type) {
    switch (type) {
        case 0: return &m_OnHorizontalPowerup;
        case 1: return &m_OnVerticalPowerup;
        case 2: return &m_OnCrossPowerup;
        case 3: return &m_OnRadialPowerup;
        default: return nullptr;
    }
}

engine::ParticleSystem* MatchThreeElement::TakeEffect(int kind, engine::ParticleSystem** slot) {
    if (!slot) return nullptr;
    if (m_Effects) m_Effects->Take(kind, m_Transform ? m_Transform : transform(), slot);
    return *slot;
}

void MatchThreeElement::ChooseElementID() { ChangeAnimation(m_IsPowerup ? POWERUP_NORMAL : NORMAL, false, true); }

void MatchThreeElement::SelectElement() {
    if (m_IsSelected) return;
    m_IsSelected = true;
    ChangeAnimation(m_IsPowerup ? POWERUP_SELECTED : SELECTED, true, true);
}

void MatchThreeElement::DeselectElement() {
    if (!m_IsSelected) return;
    m_IsSelected = false;
    ChangeAnimation(m_IsPowerup ? POWERUP_NORMAL : NORMAL, true, true);
}

void MatchThreeElement::PowerupLive() {
    if (!m_IsPowerup) return;
    // The chain that took it is over; a powerup put back to rest later must
    // be selectable again.
    m_IsSelected = false;
    ChangeAnimation(POWERUP_ACTIVE, false, false);
}

void MatchThreeElement::TryToDestroy(int powerupID) {
    if (m_IsPowerup) FirePowerup(powerupID);
    m_HasBeenDestroyed = true;
    ChangeAnimation(DESTROYED, false, false);
}

void MatchThreeElement::EvaluatePowerup(int powerupID) {
    if (m_IsPowerup) FirePowerup(powerupID);
}

void MatchThreeElement::TerminateElement() {
    auto& positions = ElementGrid::m_DestroyElementAtPos;
    auto& ids = ElementGrid::m_IdOfElementsToDestroy;
    bool listed = false;
    for (const Vector2& p : positions)
        if (p == m_MapPosition) listed = true;
    for (int id : ids)
        if (id == m_ArrayID) listed = true;
    if (!listed) {
        positions.push_back(m_MapPosition);
        ids.push_back(m_ArrayID);
    }
    HideElement();
}

void MatchThreeElement::HideElement() {
    if (m_Rigidbody2D) {
        m_Rigidbody2D->SetBodyType(engine::RigidbodyType2D::Kinematic);
        m_Rigidbody2D->SetVelocity({0, 0});
    }
    if (m_BoxColl2D) m_BoxColl2D->SetIsTrigger(true);
    if (m_SpriteRenderer) {
        const GlobalResources* gr = GlobalResources::Instance();
        m_SpriteRenderer->SetSprite(gr ? gr->m_ElementsEmpty : nullptr);
    }
    m_Initialized = false;
}

void MatchThreeElement::PauseElement(bool paused) {
    if (!m_Rigidbody2D) return;
    if (paused) m_Rigidbody2D->Sleep();
    else m_Rigidbody2D->WakeUp();
}

void MatchThreeElement::AddToSubtraction() { m_ToDropDown += 1; }

void MatchThreeElement::SubtractFromMapPosY() {
    if (m_ToDropDown >= 1) {
        m_MapPosition.y -= m_ToDropDown;
        m_ToDropDown = 0;
    }
}

void MatchThreeElement::SetPosition(Vector3 localPos) { m_Transform->SetLocalPosition(localPos); }

Vector3 MatchThreeElement::GetTransPosition() const { return m_Transform->position(); }

Vector3 MatchThreeElement::GetHorizontalPowerupPosition() {
    const Vector3 p = GetTransPosition();
    const ElementGrid* grid = ElementGrid::Instance();
    const float cx = grid && grid->m_CenterOfGrid ? grid->m_CenterOfGrid->position().x : p.x;
    m_NewPowerupPosition = {cx, p.y, p.z};
    return m_NewPowerupPosition;
}

Vector3 MatchThreeElement::GetVerticalPowerupPosition() {
    const Vector3 p = GetTransPosition();
    const ElementGrid* grid = ElementGrid::Instance();
    const float cy = grid && grid->m_CenterOfGrid ? grid->m_CenterOfGrid->position().y : p.y;
    m_NewPowerupPosition = {p.x, cy, p.z};
    return m_NewPowerupPosition;
}

void MatchThreeElement::ChangeAnimation(AnimationStates state, bool sameFrame, bool variableSpeed) {
    if (m_CurAnimationState == DESTROYED && m_Initialized) return;
    if (state == DESTROYED) {
        if (const char* fx = DestroyParticleName(m_VisualID)) {
            if (m_Effects && m_ParticleOnDestroy)
                m_Effects->Take(BoardEffects::DestroyKind(m_VisualID), m_ParticleOnDestroy->transform(), nullptr);
            BoardLinks::UseParticles(m_ParticleOnDestroy, fx);
        }
    }
    const GlobalResources* gr = GlobalResources::Instance();
    const auto s = static_cast<size_t>(state);
    m_CurAnimation = gr && s < gr->m_ElementAnimations.size() ? &gr->m_ElementAnimations[s] : nullptr;
    const int frames = m_CurAnimation ? static_cast<int>(m_CurAnimation->m_AnimationFrames.size()) : 0;
    if (!sameFrame) m_AnimationFrameIndex = engine::Random::Range(0, frames);
    if (state == DESTROYED || m_IsPowerup) m_AnimationFrameIndex = 0;
    m_AnimETA = 0;
    m_AnimSpeedMultiplier = variableSpeed ? m_OldAnimSpeed : 1.0f;
    m_CurAnimationState = state;
    UpdateSprite();
}

void MatchThreeElement::FixedUpdate() { ProcessAnimation(); }

void MatchThreeElement::ProcessAnimation() {
    if (!m_Initialized) return;
    const LevelManager* level = LevelManager::Instance();
    if (level && level->m_Paused) return;
    if (m_CurAnimationState != DESTROYED && !m_IsPowerup) return;
    if (!m_CurAnimation || m_CurAnimation->m_AnimationFrames.empty()) {
        // No frames to play: a dying element ends at once.
        if (m_CurAnimationState == DESTROYED || m_CurAnimationState == POWERUP_DESTROYED) TerminateElement();
        return;
    }
    const auto& frames = m_CurAnimation->m_AnimationFrames;
    m_AnimETA += engine::Time::deltaTime() * m_AnimSpeedMultiplier;
    const float frameTime = frames[static_cast<size_t>(m_AnimationFrameIndex)].m_FrameTime;
    if (m_AnimETA < frameTime) return;
    m_AnimETA -= frameTime;
    ++m_AnimationFrameIndex;
    if (m_AnimationFrameIndex >= static_cast<int>(frames.size())) {
        if (m_CurAnimationState == DESTROYED || m_CurAnimationState == POWERUP_DESTROYED) {
            TerminateElement();
            return;
        }
        m_AnimationFrameIndex = 0;
    }
    UpdateSprite();
}

void MatchThreeElement::Update() {
    if (m_IsPowerup) m_VisualID = BoardLinks::GlobalID();
}

int MatchThreeElement::GetElementNameIndex() const {
    if (m_IsPowerup) return m_PowerupType >= 0 ? ElementSpriteTable::kPowerupNameBase + m_PowerupType : -1;
    return m_VisualID >= 0 && m_VisualID < ElementSpriteTable::kPowerupNameBase ? m_VisualID : -1;
}

const std::string& MatchThreeElement::GetElementName() const {
    static const std::string kNone;
    const ElementGrid* grid = ElementGrid::Instance();
    return grid ? grid->spriteTable().Name(GetElementNameIndex()) : kNone;
}

void MatchThreeElement::UpdateSprite() {
    if (!m_SpriteRenderer) return;
    const ElementGrid* grid = ElementGrid::Instance();
    if (!grid) return;
    m_SpriteRenderer->SetSprite(grid->spriteTable().Get(GetElementNameIndex(), m_CurAnimationState, m_AnimationFrameIndex));
}
