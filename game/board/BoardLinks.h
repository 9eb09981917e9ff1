#pragma once
#include "game/audio/AudioIDs.h"

namespace engine {
class ParticleSystem;
}

// The board's calls into the fight, the combo counters, the HUD, audio and
// particles, gathered in one place so the seam between the subsystems stays
// small and visible. Each call does nothing (or answers the neutral value)
// when the other side is not in the scene.
namespace BoardLinks {

// Looks the fight and the HUD up once, at the match start-up.
void FindManagers();

// FightManager
void AddElementToChain(int visualID);
void ResolveChain(bool forcedEnemyAttack, bool retoResolved, bool powerUp);
bool FightResolved();  // true without a fight
void SubtractTurns();
bool CountdownPending();  // a counted turn's countdown step is still to run
int GlobalID();
void SetGlobalID(int id);
int EnemyNumberCombo();
bool IsMinion();
bool CanFillAllAnger(int id, int count);
void SetPowerUp(bool value);
void InitializeFight(int colours);
int Rounds();

// HUDCombosManager
void InitializeCombos();
int GetMasterComboNumberForID(int id);
void GetMasterLessComboNumberForID(int id, int count);
void MasterComboNumbers();
void UpdateCounter(int quantity, int id, bool withCounter);
void DisableCounters();
int GlobalPlayerID();
int ChallengeColour();  // the colour of the counter carrying the challenge; -1 without counters

// HudManager
void InitializeHud();
void SetRoundCounter();
void SetScorePerAmino(int score);
void UpdateTurnCounter(int turns);
void GoToTutoPhase(int phase);
void DisplayTuto();
bool DoneTutoPhase1();
void SetDoneTutoPhase1(bool done);
void SetTipsProgress(int progress);

// GlobalResources
void InitializeResources();

// AudioManager
void PlaySFX(P_SfxID id, float pitch);
void StartMatchAudio();

// Particles: the pool's named effect on an element's own system, and the
// element's idle, burst and beam systems (children included).
void UseParticles(engine::ParticleSystem* anchor, const char* name);
void PlayParticle(engine::ParticleSystem* ps);
void StopAndClearParticle(engine::ParticleSystem* ps);

}  // namespace BoardLinks
