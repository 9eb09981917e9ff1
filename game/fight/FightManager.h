#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/foundation/SingletonAsComponent.h"

namespace engine {
class SpriteRenderer;
}
namespace engine::ui {
class Text;
}  // namespace engine::ui

class HealthBar;
class LuchadoresAnimation;

// The duel of the match scene: both fighters' health and damage tallies,
// the strength multipliers, the round within the world, the enemy's
// countdown, the per-colour counts of the chain being resolved and the
// world score. The board hands it every chain (AddElementToChain, then
// ResolveChain) and waits on m_FightResolved.
class FightManager : public SingletonAsComponent<FightManager> {
public:
    static FightManager* Instance() { return GetInstance(); }

    FightManager();
    ~FightManager() override;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    // Rounds and the enemy's countdown.
    void Initialize(int _maximumElements);
    void NextRound();
    void ResetBars();
    void SubtractTurns();
    void ResetAnger();
    void OnDefeatedOver(bool _isPlayer);
    void SetMaxScore();

    // Chains into damage.
    void AddElementToChain(int _idx);
    void ClearElements();
    void ResolveChain(bool _forcedEnemyAttack, bool _RetoResolved, bool _powerUp);
    void DealStackedDamage();
    void OnHurtOver(bool _isPlayer);
    float GetStrength(float _elements, float _strength) const;
    bool CanFillAllAnger(int _id, int _count);
    void NumberEnemyCombo(int _idEnemyCombo) { m_EnemyNumberCombo = _idEnemyCombo; }
    void RetoComplete(int _numberIndex);

    // Accessors.
    std::string GetRounds() const { return std::to_string(m_Rounds + 1); }
    int GetRoundsInt() const { return m_Rounds + 1; }
    int GetRoundsRawInt() const { return m_Rounds; }
    bool FightResolved() const { return m_FightResolved; }
    // A counted turn's 0.3 s countdown step has not run yet.
    bool CountdownPending() const { return m_CountdownPending; }
    int PlayerID() const { return m_PlayerID; }
    void PlayerID(int id) { m_PlayerID = id; }
    int EnemyID() const { return m_EnemyID; }
    void EnemyID(int id) { m_EnemyID = id; }
    float GetPlayerHealthUPPercentage() const;
    float GetEnemyHealthPercentage() const;
    float GetEnemyHealthUPPercentage() const;
    bool IsMinion() const;

    // The world this fight belongs to (SceneSelector.m_CampaignID, 0 without one).
    int CampaignID() const;
    // Rounds in this world (SceneSelector.m_CampaignLengths, 10 without one).
    int CampaignLength() const;

    // Scene data and state, in the order the fight's data model gives.
    HealthBar* m_PlayerHealth = nullptr;
    HealthBar* m_EnemyHealth = nullptr;
    LuchadoresAnimation* m_PlayerLuchador = nullptr;
    LuchadoresAnimation* m_EnemyLuchador = nullptr;
    std::array<float, 5> m_PlayerHealthOnCampaigns{100, 110, 125, 150, 175};
    float m_Master_InRounds_BasePlayerHealth = 0;
    float m_BasePlayerHealth = 0;
    float m_BasePlayerHealthUP = 0;
    float m_CurrentPlayerHealth = 0;
    engine::ui::Text* m_CurrentPlayerHealth_txt = nullptr;
    float m_CurrentPlayerHealthUP = 0;
    engine::ui::Text* m_CurrentPlayerHealthUP_txt = nullptr;
    float m_Master_InRounds_BaseEnemyHealth = 0;
    float m_BaseEnemyHealth = 0;
    float m_BaseEnemyHealthUP = 0;
    float m_CurrentEnemyHealth = 0;
    engine::ui::Text* m_CurrentEnemyHealth_txt = nullptr;
    float m_CurrentEnemyHealthUP = 0;
    engine::ui::Text* m_CurrentEnemyHealthUP_txt = nullptr;
    float m_EnemyHealthMultiplier = 1;
    float m_EnemyStrengthMultiplier = 3;
    float m_PlayerStrengthMultiplier = 3;
    float m_PlayerNotSoStrongMultiplier = 1.5f;
    float m_BaseEnemyStrengthMultiplier = 3;
    float m_EnemyStrengthIncreasePerRound = 0.12f;
    float m_EnemyHealthIncreasePerRound = 0.12f;
    float m_StrengthIncrementalPercentage = 0.1f;
    int m_Rounds = 0;
    engine::SpriteRenderer* m_RingImage = nullptr;  // drawn in the world, behind the fighters
    int m_PlayerID = 0;
    int m_EnemyID = 1;
    float m_StackedPlayerDamage = 0;
    float m_StackedEnemyDamage = 0;
    int m_EnemyChainLength = 0;
    int m_PlayerChainLength = 0;
    bool m_FightResolved = true;
    bool m_RetoResolved = false;
    bool m_RetoResolvedFX = false;
    int m_Reto = 0;
    std::vector<int> m_ElementsOnThisChain;
    int m_PlayerExecutedHit = 0;
    int m_EnemyExecutedHit = 0;
    int m_CurrentCountdown = 4;
    int m_EnemyCountdownForAttack = 4;
    float m_BaseChainCombo = 3;
    bool m_Defeat = false;
    std::vector<int> m_Thresholds{3, 5, 7};
    int m_ForcedAttackIdx = 0;
    int m_EnemyNumberCombo = 0;
    int m_Puntos = 0;
    int GlobalID = 0;
    // Set by the board before a powerup's resolution.
    bool m_PowerUp = false;

private:
    engine::Routine WaitForFill();
    void SetRoundHealth(int r);
    void WriteHealthTexts();
    void SetBarColors();
    void TutorialPromptsAfterResolution();
    void LandEnemyDamage(float d, int chainLength, int reto);
    void ClearPendingBlow();
    // The player's blow waiting for the end of the enemy's move.
    float m_PendingEnemyDamage = 0;
    int m_PendingPlayerChainLength = 0;
    int m_PendingReto = 0;
    bool m_CountdownPending = false;
    // The round index whose end (OnDefeatedOver) has run; -1 for none.
    int m_EndedRound = -1;
};
