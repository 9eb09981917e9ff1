#include "game/fight/FightManager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/ElementGrid.h"
#include "game/board/TouchManager.h"
#include "game/fight/FightScoreStore.h"
#include "game/fight/HUDCombosManager.h"
#include "game/fight/HealthBar.h"
#include "game/flow/HudManager.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/foundation/SaveHelper.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GlobalResources.h"
#include "game/presentation/LuchadoresAnimation.h"

using Zanel::Enums::eAnalyticsEvent;
using Zanel::Enums::eAnalyticsParameter;

namespace {

HudManager* Hud() { return HudManager::TryInstance(); }

// A number's default text: whole numbers without decimals.
std::string NumberText(float v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

void SetText(engine::ui::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

void PlayChallengeEffects() {
    Fx_Manager* fx = Fx_Manager::Instance();
    if (!fx) return;
    fx->UseParticles(0, "LightningStrikeBlueModified");
    fx->UseParticles(0, "StarBurst2D");
    fx->UseParticles(0, "FireworkBlue");
}

}  // namespace

FightManager::FightManager() = default;

FightManager::~FightManager() = default;

void FightManager::OnDestroy() { SingletonAsComponent<FightManager>::OnDestroy(); }

int FightManager::CampaignID() const {
    const SceneSelector* s = SceneSelector::Instance();
    return s ? s->m_CampaignID : 0;
}

int FightManager::CampaignLength() const {
    const SceneSelector* s = SceneSelector::Instance();
    const int w = CampaignID();
    if (!s || w < 0 || w >= static_cast<int>(s->m_CampaignLengths.size())) return 10;
    return s->m_CampaignLengths[static_cast<size_t>(w)];
}

bool FightManager::IsMinion() const { return CampaignID() < 0 && m_Rounds + 1 < CampaignLength(); }

float FightManager::GetPlayerHealthUPPercentage() const {
    return m_BasePlayerHealth != 0 ? m_CurrentPlayerHealthUP / m_BasePlayerHealth : 0;
}

float FightManager::GetEnemyHealthPercentage() const {
    const float d = m_BaseEnemyHealth * m_EnemyHealthMultiplier;
    return d != 0 ? m_CurrentEnemyHealth / d : 0;
}

float FightManager::GetEnemyHealthUPPercentage() const {
    const float d = m_BaseEnemyHealth * m_EnemyHealthMultiplier;
    return d != 0 ? m_CurrentEnemyHealthUP / d : 0;
}

float FightManager::GetStrength(float _elements, float _strength) const {
    return _elements * _strength + ((_elements - m_BaseChainCombo) * m_StrengthIncrementalPercentage + 1);
}

void FightManager::SetBarColors() {
    if (m_PlayerHealth) m_PlayerHealth->SetBarColor(m_PlayerID);
    if (m_EnemyHealth) m_EnemyHealth->SetBarColor(m_EnemyID);
}

void FightManager::SetRoundHealth(int r) {
    const int w = CampaignID();
    const float base = w >= 0 && w < 5 ? m_PlayerHealthOnCampaigns[static_cast<size_t>(w)] : m_BasePlayerHealth;
    m_Master_InRounds_BasePlayerHealth = base + static_cast<float>(r + 1);
    m_CurrentPlayerHealth = m_Master_InRounds_BasePlayerHealth;
    m_CurrentPlayerHealthUP = m_BasePlayerHealthUP;
    m_Master_InRounds_BaseEnemyHealth = base + 10.0f * static_cast<float>(r + 1);
    m_CurrentEnemyHealth = m_Master_InRounds_BaseEnemyHealth;
    m_CurrentEnemyHealthUP = m_BaseEnemyHealthUP;
    WriteHealthTexts();
}

void FightManager::WriteHealthTexts() {
    SetText(m_CurrentPlayerHealth_txt, NumberText(m_CurrentPlayerHealth));
    SetText(m_CurrentPlayerHealthUP_txt, NumberText(m_CurrentPlayerHealthUP));
    SetText(m_CurrentEnemyHealth_txt, NumberText(m_CurrentEnemyHealth));
    SetText(m_CurrentEnemyHealthUP_txt, NumberText(m_CurrentEnemyHealthUP));
}

void FightManager::Initialize(int _maximumElements) {
    const int w = CampaignID();
    GlobalResources* gr = GlobalResources::Instance();
    if (gr) gr->LoadCharacterResources(w);
    const SceneSelector* selector = SceneSelector::Instance();
    m_PlayerID = selector ? selector->m_PlayerID : 0;
    m_RetoResolved = false;
    if (w >= 0 && w < 5) {
        m_BasePlayerHealth = m_PlayerHealthOnCampaigns[static_cast<size_t>(w)];
        m_BaseEnemyHealth = m_PlayerHealthOnCampaigns[static_cast<size_t>(w)];
    } else {
        engine::Log::Error("FightManager: world " + std::to_string(w) + " has no health; using world 0");
        m_BasePlayerHealth = m_BaseEnemyHealth = m_PlayerHealthOnCampaigns[0];
    }
    m_BasePlayerHealthUP = 0;
    m_BaseEnemyHealthUP = 0;
    m_Puntos = FightScoreStore::GetScore(m_PlayerID, w);
    m_EnemyID = selector ? selector->m_EnemyID : 1;
    if (m_RingImage && gr) m_RingImage->SetSprite(gr->GetSprite("Place_" + std::to_string(w)));
    if (HUDCombosManager* combos = HUDCombosManager::Instance()) combos->CountersSetup(true);
    SetBarColors();
    if (m_PlayerLuchador) {
        m_PlayerLuchador->m_VisualID = m_PlayerID;
        m_PlayerLuchador->Initialize(true);
    }
    if (m_EnemyLuchador) {
        m_EnemyLuchador->m_VisualID = m_EnemyID;
        m_EnemyLuchador->Initialize(false);
    }
    m_ElementsOnThisChain.assign(static_cast<size_t>(std::max(0, _maximumElements)), 0);

    m_Rounds = 0;
    const HudManager* hud = Hud();
    if (hud && hud->m_continue) {
        m_Rounds = SaveHelper::GetRoundProgress(w, m_PlayerID);
        // A finished (or corrupt) progress starts the world again.
        if (m_Rounds >= CampaignLength() || m_Rounds < 0) m_Rounds = 0;
    }
    SetRoundHealth(m_Rounds);
    m_ForcedAttackIdx = 0;
    m_EnemyHealthMultiplier = 1;
    m_EnemyStrengthMultiplier = m_BaseEnemyStrengthMultiplier;
    m_CurrentCountdown = m_EnemyCountdownForAttack;
    m_Defeat = false;
    m_EndedRound = -1;
    m_FightResolved = true;
    ClearPendingBlow();
    ResetBars();
}

void FightManager::NextRound() {
    m_RetoResolved = false;
    ClearElements();
    SetBarColors();
    m_Rounds += 1;
    if (m_Rounds == 4) {
        if (HudManager* hud = Hud()) {
            hud->m_DoneTutoPhase1 = false;
            hud->TipsProgress = 0;
            hud->Phase3_Check = false;
        }
    }
    bool useAll = true;
    if (m_EnemyLuchador) m_EnemyLuchador->m_VisualID = m_EnemyID;
    if (m_Rounds + 1 < CampaignLength()) {
        if (m_EnemyLuchador) m_EnemyLuchador->Initialize(false);
    } else {
        if (m_EnemyLuchador) m_EnemyLuchador->Initialize(true);
        useAll = false;
    }
    HUDCombosManager* combos = HUDCombosManager::Instance();
    if (combos) {
        combos->SetEnemyIndex(false);
        combos->CountersSetup(useAll);
        combos->MasterComboNumbers();
    }
    const float r = static_cast<float>(m_Rounds);
    SetRoundHealth(m_Rounds);
    m_ForcedAttackIdx = 0;
    m_EnemyHealthMultiplier = m_EnemyHealthIncreasePerRound * r + 1;
    m_CurrentCountdown = m_EnemyCountdownForAttack;
    m_EnemyStrengthMultiplier = m_BaseEnemyStrengthMultiplier * (m_EnemyStrengthIncreasePerRound * r + 1);
    m_Defeat = false;
    m_EndedRound = -1;
    m_FightResolved = true;
    ClearPendingBlow();  // one the defeat left waiting
    if (combos) combos->ResetAngerIncrement();
}

void FightManager::ResetBars() {
    if (m_PlayerHealth) m_PlayerHealth->ResetBars();
    if (m_EnemyHealth) m_EnemyHealth->ResetBars();
}

void FightManager::ResetAnger() { m_CurrentCountdown = m_EnemyCountdownForAttack; }

void FightManager::SubtractTurns() {
    if (m_Defeat) return;
    m_CountdownPending = true;
    StartRoutine(WaitForFill());
}

engine::Routine FightManager::WaitForFill() {
    co_await engine::WaitForSeconds{0.3f};
    m_CountdownPending = false;
    // A knock-out during the wait decided the round: a fallen enemy makes no
    // forced attack, and no exchange is opened after it.
    if (m_Defeat) co_return;
    m_CurrentCountdown -= 1;
    if (HUDCombosManager* combos = HUDCombosManager::Instance()) combos->SetAngerIncrement(m_CurrentCountdown);
    if (m_CurrentCountdown > 0) {
        if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = true;
        ResolveChain(false, false, false);
    } else {
        ResolveChain(true, false, false);
    }
}

void FightManager::OnDefeatedOver(bool _isPlayer) {
    // A round ends once, whichever defeat (or giving up) reports first.
    if (m_EndedRound == m_Rounds) return;
    m_EndedRound = m_Rounds;
    m_FightResolved = true;
    if (HUDCombosManager* combos = HUDCombosManager::Instance()) {
        combos->ResetAngerIncrement();
        combos->DisableCounters();
    }
    if (SceneSelector* selector = SceneSelector::Instance()) selector->PowerUpsAds = false;
    if (ElementGrid* grid = ElementGrid::Instance()) {
        grid->m_NormalPowerupRate = 0.01f;
        grid->m_HighPowerupRate = 0.05f;
    }
    SetMaxScore();
    HudManager* hud = Hud();
    if (_isPlayer) {
        if (hud) hud->SetGameOver(false);
        return;
    }
    const int w = CampaignID();
    SaveHelper::SetRoundProgress(w, m_PlayerID, m_Rounds + 1);
    // The value under the key just written, not the world-less ROUND_PROGRESS.
    ENGINE_LOG_DEBUG("RONDA GUARDADA ES" + std::to_string(SaveHelper::GetRoundProgress(w, m_PlayerID)));
    const int reached = m_Rounds + 1;
    if (reached > SaveHelper::GetInt(SaveHelper::SaveKeys::COLOR_HIGHSCORE, m_PlayerID))
        SaveHelper::SetInt(SaveHelper::SaveKeys::COLOR_HIGHSCORE, m_PlayerID, reached);
    if (reached > SaveHelper::GetInt(SaveHelper::SaveKeys::OVERALL_HIGHSCORE))
        SaveHelper::SetInt(SaveHelper::SaveKeys::OVERALL_HIGHSCORE, reached);

    Zanel::Analytics::AnalyticsSystem* analytics = Zanel::Analytics::EnsureAnalytics();
    if (reached < CampaignLength()) {
        if (hud) hud->FightOver(CampaignLength() == m_Rounds + 2);
        if (analytics) {
            const bool first = analytics->TryBurnFirstTimeEventPermission(eAnalyticsEvent::FT_Completed_Round, {w, m_Rounds});
            analytics->LogEvent(first ? eAnalyticsEvent::FT_Completed_Round : eAnalyticsEvent::Completed_Round,
                                eAnalyticsParameter::RoundID, m_Rounds);
        }
    } else {
        if (hud) hud->SetGameOver(true);
        if (analytics) {
            const bool first = analytics->TryBurnFirstTimeEventPermission(eAnalyticsEvent::FT_Completed_World, {w});
            analytics->LogEvent(first ? eAnalyticsEvent::FT_Completed_World : eAnalyticsEvent::Completed_World,
                                eAnalyticsParameter::WorldID, w);
        }
    }
}

void FightManager::SetMaxScore() { FightScoreStore::SetScore(m_PlayerID, CampaignID(), m_Puntos); }

void FightManager::AddElementToChain(int _idx) {
    // Only element colours come here; anything else is dropped, not a crash.
    if (_idx < 0 || _idx >= static_cast<int>(m_ElementsOnThisChain.size())) {
        engine::Log::Warning("FightManager: colour " + std::to_string(_idx) + " outside the fight's colours");
        return;
    }
    m_ElementsOnThisChain[static_cast<size_t>(_idx)] += 1;
}

void FightManager::ClearElements() {
    for (int& n : m_ElementsOnThisChain) n = 0;
}

bool FightManager::CanFillAllAnger(int _id, int _count) {
    if (_count >= 3 && _id == m_EnemyNumberCombo && !IsMinion()) {
        if (HUDCombosManager* combos = HUDCombosManager::Instance()) combos->TryFillAllAnger();
        m_CurrentCountdown = m_EnemyCountdownForAttack;
    }
    return false;
}

void FightManager::RetoComplete(int) {
    m_RetoResolved = false;
    m_RetoResolvedFX = true;
}

void FightManager::ResolveChain(bool _forcedEnemyAttack, bool _RetoResolved, bool _powerUp) {
    // After a knock-out the round is decided: what the board still resolves
    // (the rest of the knocking chain, a chain drawn while the loser falls)
    // lands no blow, scores nothing and opens no exchange, so nothing can
    // replace the defeat animation whose end closes the round.
    if (m_Defeat) {
        ClearElements();
        return;
    }
    m_RetoResolved = _RetoResolved;
    m_FightResolved = false;
    m_StackedPlayerDamage = 0;
    m_StackedEnemyDamage = 0;
    m_EnemyChainLength = 0;
    m_PlayerChainLength = 0;

    const int w = CampaignID();
    HudManager* hud = Hud();
    HUDCombosManager* combos = HUDCombosManager::Instance();
    const bool tutorialRound = w == 0 && (m_Rounds == 0 || m_Rounds == 4);
    if (hud && w == 0 && m_Rounds == 4 && hud->TipsProgress == 0) {
        hud->GoToTutoPhase(0);
        hud->DisplayTuto();
    }

    int c = 0;
    const float b = m_BaseChainCombo;
    const float p = m_StrengthIncrementalPercentage;
    for (int i = 0; i < static_cast<int>(m_ElementsOnThisChain.size()); ++i) {
        const int count = m_ElementsOnThisChain[static_cast<size_t>(i)];
        if (count <= 0) continue;
        const float n = static_cast<float>(count);
        m_Reto = i;

        // The challenge colour is the one whose counter is showing.
        if (combos) {
            const int last = static_cast<int>(combos->m_ComboBG.size()) - 2;
            for (int k = 0; k <= last; ++k) {
                const engine::ui::Image* bg = combos->m_ComboBG[static_cast<size_t>(k)];
                if (!bg || !bg->enabled() || !bg->gameObject()->activeInHierarchy()) continue;
                if (bg->sprite && !bg->sprite->name.empty()) {
                    const char d = bg->sprite->name.back();
                    if (d >= '0' && d <= '9') c = d - '0';
                }
                break;
            }
        }

        if (i == m_EnemyNumberCombo) {
            if (!IsMinion()) {
                m_StackedPlayerDamage = GetStrength(n, m_EnemyStrengthMultiplier);
                m_EnemyChainLength = count;
                m_RetoResolved = false;
                m_RetoResolvedFX = true;
                if (hud && !hud->m_DoneTutoPhase1 && tutorialRound && !hud->Phase3_Check) {
                    hud->GoToTutoPhase(3);
                    hud->DisplayTuto();
                }
            } else if (m_RetoResolved) {
                // The minion variant: the enemy's colour hurts the enemy.
                m_StackedEnemyDamage = GetStrength(n, m_PlayerNotSoStrongMultiplier);
                m_PlayerChainLength = count;
                m_RetoResolved = false;
                m_RetoResolvedFX = true;
                if (combos) combos->UpdateCounter(0, i, true);
            } else {
                m_StackedEnemyDamage = m_PlayerNotSoStrongMultiplier + (1 - b) * p + 1;
                m_PlayerChainLength = count;
            }
        }
        if (i == c && !_powerUp) {
            m_StackedEnemyDamage = GetStrength(n, m_PlayerStrengthMultiplier);
            if (!m_RetoResolved) {
                m_Puntos += 10 * count;
            } else {
                m_PlayerChainLength = count;
                m_RetoResolved = false;
                m_RetoResolvedFX = true;
                if (m_PlayerLuchador) m_PlayerLuchador->retoResolved = true;
                if (m_EnemyLuchador) m_EnemyLuchador->retoResolved = true;
                if (combos) combos->UpdateCounter(0, i, true);
                m_Puntos += 100 * count;
                PlayChallengeEffects();
            }
        }
        if (_powerUp) {
            m_StackedEnemyDamage = GetStrength(n, 3 * m_PlayerStrengthMultiplier);
            m_PlayerChainLength = count;
            m_RetoResolved = false;
            m_RetoResolvedFX = true;
            if (combos) combos->UpdateCounter(0, i, true);
            m_Puntos += 200 * count;
        } else if (i != c && i != m_EnemyNumberCombo) {
            m_StackedEnemyDamage = GetStrength(n, m_PlayerNotSoStrongMultiplier);
            m_PlayerChainLength = count;
            if (!m_RetoResolved) {
                m_Puntos += 10 * count;
            } else {
                if (combos) combos->UpdateCounter(0, i, true);
                m_RetoResolved = false;
                m_RetoResolvedFX = true;
                m_Puntos += 100 * count;
                PlayChallengeEffects();
            }
        }
    }

    if (_forcedEnemyAttack && !(m_StackedPlayerDamage > 0)) {
        if (hud && w == 0 && (m_Rounds == 0 || m_Rounds == 4) && !hud->m_DoneTutoPhase1) {
            if (hud->TipsProgress == 3) {
                hud->GoToTutoPhase(3);
                hud->DisplayTuto();
            } else if (hud->TipsProgress == 4 || hud->TipsProgress == 5) {
                hud->GoToTutoPhase(4);
                hud->DisplayTuto();
                hud->m_DoneTutoPhase1 = true;
            }
        }
        if (combos) combos->UpdateCounter(1, m_EnemyID, false);
        m_StackedPlayerDamage = b * m_EnemyStrengthMultiplier;
        if (!m_Thresholds.empty()) {
            m_EnemyChainLength = m_Thresholds[static_cast<size_t>(m_ForcedAttackIdx) % m_Thresholds.size()];
            m_ForcedAttackIdx = (m_ForcedAttackIdx + 1) % static_cast<int>(m_Thresholds.size());
        }
        m_RetoResolved = false;
    }

    DealStackedDamage();
    ClearElements();
    TutorialPromptsAfterResolution();
}

void FightManager::TutorialPromptsAfterResolution() {
    HudManager* hud = Hud();
    if (!hud || CampaignID() != 0 || !(m_Rounds == 0 || m_Rounds == 4)) return;
    for (int phase = 1; phase <= 2; ++phase) {
        if (!hud->m_DoneTutoPhase1 && hud->TipsProgress == phase) {
            hud->GoToTutoPhase(phase);
            hud->DisplayTuto();
        }
    }
}

void FightManager::DealStackedDamage() {
    const float bp = m_BasePlayerHealth;
    ElementGrid* grid = ElementGrid::Instance();

    if (m_StackedPlayerDamage > 0) {
        const float d = m_StackedPlayerDamage;
        m_CurrentPlayerHealth = std::max(0.0f, m_CurrentPlayerHealth - d);
        m_CurrentPlayerHealthUP = std::max(0.0f, m_CurrentPlayerHealthUP + d);
        if (m_Master_InRounds_BasePlayerHealth > m_CurrentPlayerHealthUP / bp * 100) {
            if (m_EnemyLuchador) {
                m_EnemyLuchador->NumberReto(m_Reto);
                m_EnemyExecutedHit = m_EnemyLuchador->DoHit([this] { OnHurtOver(true); }, m_EnemyChainLength, m_Reto, true);
            }
            if (m_PlayerLuchador)
                m_PlayerLuchador->DoHurt(
                    m_EnemyExecutedHit,
                    [this] {
                        if (m_EnemyHealth) m_EnemyHealth->DoHitOnBar(m_CurrentPlayerHealthUP / m_BasePlayerHealth, false, true);
                        m_FightResolved = true;
                    },
                    m_Reto);
            m_Defeat = false;
        } else {
            if (m_EnemyLuchador) m_EnemyExecutedHit = m_EnemyLuchador->DoHit(nullptr, m_EnemyChainLength, m_Reto, true);
            if (grid) grid->m_CanDoPowerups = false;
            if (m_PlayerLuchador)
                m_PlayerLuchador->DoDefeated([this] { OnDefeatedOver(true); },
                                             [this] {
                                                 if (m_EnemyHealth)
                                                     m_EnemyHealth->DoHitOnBar(
                                                         m_CurrentPlayerHealthUP / m_BasePlayerHealth, false, false);
                                             },
                                             m_EnemyExecutedHit);
            m_Defeat = true;
        }
        SetText(m_CurrentPlayerHealthUP_txt, std::to_string(static_cast<int>(m_CurrentPlayerHealthUP / bp * 100)));
    }

    // The enemy strikes first: a player it knocks out lands nothing.
    if (m_StackedEnemyDamage > 0 && !m_Defeat) {
        if (m_EnemyLuchador && m_EnemyLuchador->IsDoingHit()) {
            // The enemy takes it when its move ends (OnHurtOver). It is kept
            // apart from the stacked figure, which a later resolution of the
            // same chain (a powerup's, an empty one) sets again: the blow
            // would be lost and the exchange never closed.
            m_PendingEnemyDamage += m_StackedEnemyDamage;
            m_PendingPlayerChainLength = std::max(m_PendingPlayerChainLength, m_PlayerChainLength);
            m_PendingReto = m_Reto;
        } else {
            LandEnemyDamage(m_StackedEnemyDamage, m_PlayerChainLength, m_Reto);
        }
    }
}

// The player's blow of the open exchange, once: the tally, the defeat test and
// the bar are the same whether it lands at once or after the enemy's move.
void FightManager::LandEnemyDamage(float d, int chainLength, int reto) {
    const float beM = m_BaseEnemyHealth * m_EnemyHealthMultiplier;
    ElementGrid* grid = ElementGrid::Instance();
    m_CurrentEnemyHealth = std::max(0.0f, m_CurrentEnemyHealth - d);
    m_CurrentEnemyHealthUP = std::max(0.0f, m_CurrentEnemyHealthUP + d);
    if (m_Master_InRounds_BaseEnemyHealth > m_CurrentEnemyHealthUP / beM * 100) {
        if (m_PlayerLuchador) {
            m_PlayerLuchador->NumberReto(reto);
            m_PlayerExecutedHit = m_PlayerLuchador->DoHit(nullptr, chainLength, 0, false);
        }
        if (m_EnemyLuchador)
            m_EnemyLuchador->DoHurt(
                m_PlayerExecutedHit,
                [this] {
                    if (m_PlayerHealth)
                        m_PlayerHealth->DoHitOnBar(m_CurrentEnemyHealthUP / (m_BaseEnemyHealth * m_EnemyHealthMultiplier),
                                                   true, false);
                    m_FightResolved = true;
                },
                reto);
        m_Defeat = false;
    } else {
        if (m_PlayerLuchador) m_PlayerExecutedHit = m_PlayerLuchador->DoHit(nullptr, chainLength, 0, false);
        if (grid) grid->m_CanDoPowerups = false;
        if (m_EnemyLuchador)
            m_EnemyLuchador->DoDefeated([this] { OnDefeatedOver(false); },
                                        [this] {
                                            if (m_PlayerHealth)
                                                m_PlayerHealth->DoHitOnBar(
                                                    m_CurrentEnemyHealthUP / (m_BaseEnemyHealth * m_EnemyHealthMultiplier),
                                                    true, false);
                                        },
                                        m_PlayerExecutedHit);
        m_Defeat = true;
    }
    SetText(m_CurrentEnemyHealthUP_txt, std::to_string(static_cast<int>(m_CurrentEnemyHealthUP / beM * 100)));
}

// The player's counter-hit once the enemy's move ends. It lands like a blow
// that needs no wait: counted in the enemy's tally (the defeat test and the
// player's bar read it) and shown on the player's bar, not the enemy's.
// A player still standing strikes back: standing is the knock-out test, not
// the health figure, which outside the first world reads 0 well before the
// tally reaches the knock-out (the blow was dropped and the exchange never
// closed).
void FightManager::OnHurtOver(bool _isPlayer) {
    if (!_isPlayer || m_Defeat || !(m_PendingEnemyDamage > 0)) return;
    const float d = m_PendingEnemyDamage;
    const int chainLength = m_PendingPlayerChainLength;
    ClearPendingBlow();
    LandEnemyDamage(d, chainLength, m_PendingReto);
}

void FightManager::ClearPendingBlow() {
    m_PendingEnemyDamage = 0;
    m_PendingPlayerChainLength = 0;
}
