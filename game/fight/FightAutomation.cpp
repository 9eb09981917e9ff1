#include "game/fight/FightAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Automation.h"
#include "game/fight/FightManager.h"
#include "game/fight/HUDCombosManager.h"
#include "game/flow/HudManager.h"
#include "game/presentation/LuchadoresAnimation.h"

namespace {

nlohmann::json FightState() {
    if (!FightManager::IsAlive()) return nullptr;
    const FightManager* f = FightManager::Instance();
    const HUDCombosManager* combos = HUDCombosManager::Instance();
    const HudManager* hud = HudManager::TryInstance();
    auto anim = [](const LuchadoresAnimation* a) -> nlohmann::json {
        if (!a) return nullptr;
        return LuchadoresAnimation::StateName(a->m_CurAnimationState);
    };
    // A move, reaction or defeat still playing (a finished defeat holds its
    // last frame and plays no more); the idle loop does not count.
    auto animating = [](const LuchadoresAnimation* a) {
        if (!a) return false;
        return a->m_WaitingAnimChange ||
               (a->m_Animating && a->m_CurAnimationState != LuchadoresAnimation::AnimationStates::IDLE);
    };
    nlohmann::json j{
        {"world", f->CampaignID()},
        {"round", f->m_Rounds},
        {"playerHealth", f->m_CurrentPlayerHealth},
        {"enemyHealth", f->m_CurrentEnemyHealth},
        {"playerRoundHealth", f->m_Master_InRounds_BasePlayerHealth},
        {"enemyRoundHealth", f->m_Master_InRounds_BaseEnemyHealth},
        {"playerTally", f->m_CurrentPlayerHealthUP},
        {"enemyTally", f->m_CurrentEnemyHealthUP},
        {"enemyHealthMultiplier", f->m_EnemyHealthMultiplier},
        {"enemyStrength", f->m_EnemyStrengthMultiplier},
        {"countdown", f->m_CurrentCountdown},
        {"forcedAttackIdx", f->m_ForcedAttackIdx},
        {"score", f->m_Puntos},
        {"enemyColor", f->m_EnemyNumberCombo},
        {"playerID", f->m_PlayerID},
        {"enemyID", f->m_EnemyID},
        {"fightResolved", f->m_FightResolved},
        {"defeat", f->m_Defeat},
        {"playerAnim", anim(f->m_PlayerLuchador)},
        {"enemyAnim", anim(f->m_EnemyLuchador)},
        {"playerAnimating", animating(f->m_PlayerLuchador)},
        {"enemyAnimating", animating(f->m_EnemyLuchador)},
        {"countdownPending", f->CountdownPending()},
        {"lastStackedPlayerDamage", f->m_StackedPlayerDamage},
        {"lastStackedEnemyDamage", f->m_StackedEnemyDamage},
    };
    if (combos) {
        j["playerColor"] = combos->GlobalPlayerID;
        j["challengeCounter"] = combos->PlayComboNumber;
        j["comboTargets"] = combos->m_MasterComboNumbers;
        j["comboNumbers"] = combos->m_ComboNumbers;
        j["comboIds"] = combos->m_ComboIDs;
        j["angerLit"] = combos->AngerSegmentsLit();
        j["angerFilling"] = combos->IsFillingAllAnger();
    }
    if (hud) {
        j["hud"] = {{"tutoPhase", hud->m_TutoPhase},
                    {"tipsProgress", hud->TipsProgress},
                    {"doneTutoPhase1", hud->m_DoneTutoPhase1},
                    {"preparingNextFight", hud->IsPreparingNextFight()},
                    {"gameOver", hud->IsGameOver()},
                    {"won", hud->m_Won}};
    }
    return j;
}

}  // namespace

void FightAutomation::Awake() { engine::Automation::AddStateSection("fight", FightState); }

void FightAutomation::OnDestroy() { engine::Automation::RemoveStateSection("fight"); }
