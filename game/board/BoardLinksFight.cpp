// The board's calls into the fight, the combo counters and the HUD.
// The fight's headers have not landed yet: until they do, every call here is
// the neutral answer of a match without a fight (an exchange is always over,
// no combo targets, no tutorial), so the board can be built and played alone.
#include "game/board/BoardLinks.h"

namespace BoardLinks {
void AddElementToChain(int) {}
void ResolveChain(bool, bool, bool) {}
bool FightResolved() { return true; }
void SubtractTurns() {}
namespace {
int g_Global = 0;
}
int GlobalID() { return g_Global; }
void SetGlobalID(int id) { g_Global = id; }
int EnemyNumberCombo() { return -1; }
bool IsMinion() { return false; }
bool CanFillAllAnger(int, int) { return false; }
void SetPowerUp(bool) {}
void InitializeFight(int) {}
int Rounds() { return 0; }
void InitializeCombos() {}
int GetMasterComboNumberForID(int) { return 0; }
void GetMasterLessComboNumberForID(int, int) {}
void MasterComboNumbers() {}
void UpdateCounter(int, int, bool) {}
void DisableCounters() {}
int GlobalPlayerID() { return 0; }
void InitializeHud() {}
void SetRoundCounter() {}
void SetScorePerAmino(int) {}
void UpdateTurnCounter(int) {}
void GoToTutoPhase(int) {}
void DisplayTuto() {}
bool DoneTutoPhase1() { return true; }
void SetDoneTutoPhase1(bool) {}
void SetTipsProgress(int) {}
}
