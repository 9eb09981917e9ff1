#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "game/foundation/Delegates.h"
#include "game/presentation/GlobalResources.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
class Transform;
struct Sprite;
}  // namespace engine

class LuchadoresFX;

// One wrestler as a sequence of sprites: idle loop, four hit moves, hurt,
// slimed (world 1) and defeat. The fight drives it with DoHit for the one who
// strikes and DoHurt / DoDefeated for the one who is struck; the callbacks
// run at the end of the hit, the end of the hurt delay and the end of the
// defeat. Advances every fixed step.
class LuchadoresAnimation : public engine::Component {
public:
    enum class AnimationStates { HIT_0 = 0, HURT = 1, HIT_1 = 2, HIT_2 = 3, HIT_3 = 4, DEFEAT = 5, IDLE = 6, SLIMED = 7 };
    static const char* StateName(AnimationStates state);

    bool WantsUpdate() const override { return true; }
    void FixedUpdate() override;

    void Initialize(bool _isMain);
    void DoIdle();
    void NumberReto(int _reto);
    int DoHit(Delegates::VoidVoid _del, int _chainLength, int _numberHit, bool _isEnemy);
    void DoHurt(int _hitID, Delegates::VoidVoid _delWaitEnd, int _retoNumber);
    void DoDefeated(Delegates::VoidVoid _delDefeatEnd, Delegates::VoidVoid _delWaitEnd, int _hitID);
    bool IsDoingHit() const {
        return m_CurAnimationState == AnimationStates::HIT_0 || m_CurAnimationState == AnimationStates::HIT_1 ||
               m_CurAnimationState == AnimationStates::HIT_2;
    }

    engine::SpriteRenderer* m_Image = nullptr;  // scene
    engine::Transform* m_LuchadorRect = nullptr;
    engine::Vector3 m_LuchadorBigSize{1, 1, 1};
    engine::Vector3 m_LuchadorSmallSize{1, 1, 1};
    engine::Vector3 m_LuchadorSquashed{1, 1, 1};
    engine::Vector3 m_OriginalScale{1, 1, 1};
    engine::Vector3 m_CurrentScale{1, 1, 1};
    int m_VisualID = 0;
    bool retoResolved = false;
    const GlobalResources::ElementAnimation* m_CurAnimation = nullptr;
    AnimationStates m_CurAnimationState = AnimationStates::IDLE;
    int m_AnimationFrameIndex = 0;
    float m_AnimETA = 0;
    engine::Color m_AnimColor{1, 1, 1, 1};
    float m_AnimColorMultiplier = 0;
    float m_AnimDefeatTotalTime = 0;
    float m_AnimHurtTotalTime = 0;
    float m_AnimHurtMultiplier = 0;
    bool m_Initialized = false;
    bool m_Animating = true;
    bool m_IsMain = false;
    Delegates::VoidVoid OnDefeatEnd;
    bool m_DoSomethingAtDefeatEnd = false;
    Delegates::VoidVoid OnHitEnd;
    bool m_DoSomethingAtHitEnd = false;
    Delegates::VoidVoid OnDelayEnd;
    bool m_DoSomethingAtDelayEnd = false;
    float m_FrameSpeed = 0.033f;
    std::array<int, 4> m_HurtDelays{25, 25, 13, 25};
    engine::ParticleSystem* m_HurtParticle = nullptr;  // scene
    bool m_IsSquashed = false;
    bool m_AllHurts = false;
    bool m_WillBeDefeated = false;
    int m_CurHurtIndex = 0;
    float m_SquashETA = 0;
    bool m_WaitingAnimChange = false;
    float m_ETAAnimChange = 0;
    AnimationStates m_ToChangeAfterWaiting = AnimationStates::IDLE;
    std::array<int, 4> m_Thresholds{15, 10, 7, 5};
    LuchadoresFX* m_LuchaFX = nullptr;  // scene
    int m_RetoAnim = 0;
    int m_RetoSlime = 0;
    bool whoHit = false;

private:
    engine::Routine MakeASound(float delay, int kind);
    void ChangeAnimation(AnimationStates state);
    void UpdateSprite();
    void DelayStep(float dt);
    void EndSquash();
    void ApplyScale(engine::Vector3 s);
    // Every frame sprite of this character in the loaded world, resolved once
    // so a frame step never builds a name.
    void BuildSpriteCache();
    const engine::Sprite* CachedSprite(int state, int frame, int slime) const;

    struct SpriteCache {
        int visualID = -1;
        int campaign = -2;
        const GlobalResources* resources = nullptr;
        // [state][frame] for every state but SLIMED; SLIMED by slime colour 0..3.
        std::array<std::vector<const engine::Sprite*>, 8> frames;
        std::array<std::vector<const engine::Sprite*>, 4> slimed;
    } m_Cache;
};
