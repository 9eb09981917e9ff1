// The board's calls into audio, particles and the sprite tables.
#include "game/board/BoardLinks.h"

#include "engine/particles/ParticleSystem.h"
#include "game/audio/AudioManager.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GlobalResources.h"

namespace BoardLinks {

void InitializeResources() {
    if (GlobalResources* gr = GlobalResources::Instance()) gr->Initialize();
}

// Only a facade that already exists plays: the board never makes one.
void PlaySFX(P_SfxID id, float pitch) {
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFX(id, pitch);
}

// Call this once per match start. Nothing here creates an AudioManager, so a scene without one
// starts silently.
void StartMatchAudio() {
    if (!AudioManager::IsAlive()) return;
    AudioManager* audio = AudioManager::Instance();
    audio->SetLoopSfxVolume(0.2f);
    audio->PlayLoopSFX(P_LoopID::Background_Shouts_Loop);
    // PlayMusic is skipped when Game_Loop is already current, so a repeated start does not request
    // the track again, while the background loop and the bell are requested on each call.
    if (audio->GetCurrentMusicID() != MusicID::Game_Loop) audio->PlayMusic(MusicID::Game_Loop, false, false, false, 0, 1.0f);
    audio->PlaySFX(P_SfxID::Game_Start_Bell, 1.0f);
}

void UseParticles(engine::ParticleSystem* anchor, const char* name) {
    if (!anchor || !name) return;
    if (Fx_Manager* fx = Fx_Manager::Instance()) fx->UseParticles(anchor, name);
}

void PlayParticle(engine::ParticleSystem* ps) {
    if (ps) ps->Play(true);
}

// Stopping comes before clearing, so the system is no longer emitting when its particles are
// removed. Both calls pass true to include the child systems.
void StopAndClearParticle(engine::ParticleSystem* ps) {
    if (!ps) return;
    ps->Stop(true);
    ps->Clear(true);
}

}  // namespace BoardLinks
