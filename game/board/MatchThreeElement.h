#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "game/presentation/GlobalResources.h"

namespace engine {
class SpriteRenderer;
class Rigidbody2D;
class BoxCollider2D;
class Transform;
class ParticleSystem;
struct Sprite;
}  // namespace engine

class BoardEffects;


// One tile of the board: a sprite on a physics body with a colour, a pool
// index, a logical cell and, for powerups, a powerup type. The board owns a
// fixed pool of these and re-places hidden ones as new elements.
class MatchThreeElement : public engine::Component {
public:
    // Also the index into GlobalResources::m_ElementAnimations.
    enum AnimationStates : int {
        NORMAL = 0,
        SELECTED = 1,
        DESTROYED = 2,
        POWERUP_NORMAL = 3,
        POWERUP_SELECTED = 4,
        POWERUP_DESTROYED = 5,
        POWERUP_ACTIVE = 6,
    };
    static constexpr int kAnimationStateCount = 7;

    // Destroy effect by colour id; nullptr for colours without one.
    static const char* DestroyParticleName(int visualID);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    void InitializeElement(int idx);
    void ChooseElementID();
    void SelectElement();
    void DeselectElement();
    void PowerupLive();
    void TryToDestroy(int powerupID);
    void EvaluatePowerup(int powerupID);
    void TerminateElement();
    void HideElement();
    void PauseElement(bool paused);
    void AddToSubtraction();
    void SubtractFromMapPosY();

    void SetMapPosition(engine::Vector2 pos) { m_MapPosition = pos; }
    engine::Vector2 GetMapPosition() const { return m_MapPosition; }
    float GetMapPosX() const { return m_MapPosition.x; }
    float GetMapPosY() const { return m_MapPosition.y; }
    void SetPosition(engine::Vector3 localPos);
    engine::Vector3 GetTransPosition() const;
    float GetTransformPosX() const { return GetTransPosition().x; }
    float GetTransformPosY() const { return GetTransPosition().y; }
    engine::Vector3 GetHorizontalPowerupPosition();
    engine::Vector3 GetVerticalPowerupPosition();

    void ChangeAnimation(AnimationStates state, bool sameFrame, bool variableSpeed);
    void ProcessAnimation();
    void UpdateSprite();
    // Index of the element name into the board's sprite table: the colour of
    // the current world for a normal element, 4 + type for a powerup.
    int GetElementNameIndex() const;
    const std::string& GetElementName() const;

    bool ValidElement() const { return m_Initialized && !m_HasBeenDestroyed; }
    bool IsLivePowerup() const { return m_IsPowerup && m_CurAnimationState == POWERUP_ACTIVE; }
    bool PowerupActive() const { return IsLivePowerup(); }

    // Scene data and state, in the documented order.
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    engine::Rigidbody2D* m_Rigidbody2D = nullptr;
    engine::BoxCollider2D* m_BoxColl2D = nullptr;
    engine::Transform* m_Transform = nullptr;
    int m_VisualID = 0;
    int m_ArrayID = 0;
    engine::ParticleSystem* m_ParticleOnDestroy = nullptr;
    engine::ParticleSystem* m_VerticalPowerupIdle = nullptr;
    engine::ParticleSystem* m_HorizontalPowerupIdle = nullptr;
    engine::ParticleSystem* m_CrossPowerupIdle = nullptr;
    engine::ParticleSystem* m_RadialPowerupIdle = nullptr;
    engine::ParticleSystem* m_OnVerticalPowerup = nullptr;
    engine::ParticleSystem* m_OnHorizontalPowerup = nullptr;
    engine::ParticleSystem* m_OnCrossPowerup = nullptr;
    engine::ParticleSystem* m_OnRadialPowerup = nullptr;
    engine::ParticleSystem* m_VerticalPowerupArms = nullptr;
    engine::ParticleSystem* m_HorizontalPowerupArms = nullptr;
    engine::ParticleSystem* m_CrossPowerupVertArms = nullptr;
    engine::ParticleSystem* m_CrossPowerupHorzArms = nullptr;
    engine::Transform* m_VerticalPowerupArmsTransform = nullptr;
    engine::Transform* m_HorizontalPowerupArmsTransform = nullptr;
    engine::Transform* m_CrossPowerupVertArmsTransform = nullptr;
    engine::Transform* m_CrossPowerupHorzArmsTransform = nullptr;
    engine::Vector3 m_NewPowerupPosition;
    // Where the powerup effects come from when they are played; without it
    // the fields above are the element's own.
    BoardEffects* m_Effects = nullptr;
    engine::Vector2 m_MapPosition;
    float m_ToDropDown = 0;
    bool m_HasBeenDestroyed = false;
    bool m_IsSelected = false;
    bool m_IsPowerup = false;
    bool m_Initialized = false;
    const GlobalResources::ElementAnimation* m_CurAnimation = nullptr;
    AnimationStates m_CurAnimationState = NORMAL;
    int m_AnimationFrameIndex = 0;
    float m_AnimETA = 0;
    float m_AnimSpeedMultiplier = 1;
    float m_OldAnimSpeed = 1;
    engine::Vector2 m_AnimSpeedMinMax{0.7f, 1.2f};
    int m_PowerupType = -1;

private:
    void FirePowerup(int powerupID);
    // The fields of a powerup type's idle effect and burst; nullptr for no type.
    engine::ParticleSystem** IdleSlot(int type);
    engine::ParticleSystem** BurstSlot(int type);
    // The effect of `slot`, taken from the shared copies when there are some.
    engine::ParticleSystem* TakeEffect(int kind, engine::ParticleSystem** slot);
};
