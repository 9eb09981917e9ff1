// The board's calls into the fight, the combo counters and the HUD. Each
// asks only a manager that is already in the scene: the board never makes
// one, so it also runs alone (an exchange then counts as over).
#include "game/board/BoardLinks.h"
#include "game/fight/FightManager.h"
#include "game/fight/HUDCombosManager.h"
#include "game/flow/HudManager.h"

#include "engine/core/Runtime.h"

namespace BoardLinks {
namespace {
FightManager* Fight() { return FightManager::TryInstance(); }
HudManager* Hud() { return HudManager::TryInstance(); }
HUDCombosManager* Combos() { return HUDCombosManager::Instance(); }
// The chain colour powerups show, kept here too for a board without a fight.
int g_GlobalID = 0;
}  // namespace

// The singletons cache themselves only when first asked for; asking here
// when they are in the scene (and only then) lets every later call check
// IsAlive without a search or the risk of making one.
void FindManagers() {
    if (!FightManager::IsAlive() && engine::FindObjectOfType<FightManager>(true)) FightManager::Instance();
    if (!HudManager::IsAlive() && engine::FindObjectOfType<HudManager>(true)) HudManager::Instance();
}

void AddElementToChain(int visualID) {
    if (FightManager* f = Fight()) f->AddElementToChain(visualID);
}
void ResolveChain(bool forcedEnemyAttack, bool retoResolved, bool powerUp) {
    if (FightManager* f = Fight()) f->ResolveChain(forcedEnemyAttack, retoResolved, powerUp);
}
bool FightResolved() {
    FightManager* f = Fight();
    return !f || f->m_FightResolved;
}
void SubtractTurns() {
    if (FightManager* f = Fight()) f->SubtractTurns();
}
bool CountdownPending() {
    FightManager* f = Fight();
    return f && f->CountdownPending();
}
int GlobalID() {
    FightManager* f = Fight();
    return f ? f->GlobalID : g_GlobalID;
}
void SetGlobalID(int id) {
    g_GlobalID = id;
    if (FightManager* f = Fight()) f->GlobalID = id;
}
int EnemyNumberCombo() {
    FightManager* f = Fight();
    return f ? f->m_EnemyNumberCombo : -1;
}
bool IsMinion() {
    FightManager* f = Fight();
    return f && f->IsMinion();
}
bool CanFillAllAnger(int id, int count) {
    FightManager* f = Fight();
    return f && f->CanFillAllAnger(id, count);
}
void SetPowerUp(bool value) {
    if (FightManager* f = Fight()) f->m_PowerUp = value;
}
void InitializeFight(int colours) {
    if (FightManager* f = Fight()) f->Initialize(colours);
}
int Rounds() {
    FightManager* f = Fight();
    return f ? f->m_Rounds : 0;
}

void InitializeCombos() {
    if (HUDCombosManager* c = Combos()) c->Initialize();
}
int GetMasterComboNumberForID(int id) {
    HUDCombosManager* c = Combos();
    return c ? c->GetMasterComboNumberForID(id) : 0;
}
void GetMasterLessComboNumberForID(int id, int count) {
    if (HUDCombosManager* c = Combos()) c->GetMasterLessComboNumberForID(id, count);
}
void MasterComboNumbers() {
    if (HUDCombosManager* c = Combos()) c->MasterComboNumbers();
}
void UpdateCounter(int quantity, int id, bool withCounter) {
    if (HUDCombosManager* c = Combos()) c->UpdateCounter(quantity, id, withCounter);
}
void DisableCounters() {
    if (HUDCombosManager* c = Combos()) c->DisableCounters();
}
int GlobalPlayerID() {
    HUDCombosManager* c = Combos();
    return c ? c->GlobalPlayerID : 0;
}
int ChallengeColour() {
    HUDCombosManager* c = Combos();
    if (!c || c->PlayComboNumber < 0 || c->PlayComboNumber >= static_cast<int>(c->m_ComboIDs.size())) return -1;
    return c->m_ComboIDs[static_cast<size_t>(c->PlayComboNumber)];
}

void InitializeHud() {
    if (HudManager* h = Hud()) h->Initialize();
}
void SetRoundCounter() {
    if (HudManager* h = Hud()) h->SetRoundCounter();
}
void SetScorePerAmino(int score) {
    if (HudManager* h = Hud()) h->m_ScorePerAmino = score;
}
void UpdateTurnCounter(int turns) {
    if (HudManager* h = Hud()) h->UpdateTurnCounter(turns);
}
void GoToTutoPhase(int phase) {
    if (HudManager* h = Hud()) h->GoToTutoPhase(phase);
}
void DisplayTuto() {
    if (HudManager* h = Hud()) h->DisplayTuto();
}
bool DoneTutoPhase1() {
    HudManager* h = Hud();
    return !h || h->m_DoneTutoPhase1;
}
void SetDoneTutoPhase1(bool done) {
    if (HudManager* h = Hud()) h->m_DoneTutoPhase1 = done;
}
void SetTipsProgress(int progress) {
    if (HudManager* h = Hud()) h->TipsProgress = progress;
}

}  // namespace BoardLinks
