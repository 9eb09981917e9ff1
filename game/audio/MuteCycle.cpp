#include "game/audio/MuteCycle.h"

#include "game/audio/AudioManager.h"

namespace mutecycle {
namespace {
constexpr std::int32_t kStates = 3;
constexpr const char* kSprites[kStates] = {"Btn_MusicNSounds", "Btn_MuteMusic", "Btn_MuteAll"};
}  // namespace

std::int32_t StateOf(const AudioManager* audio) {
    if (!audio || !audio->MutedMusic()) return 0;
    return audio->MutedSFX() ? 2 : 1;
}

std::int32_t Advance(std::int32_t state, AudioManager* audio) {
    const std::int32_t next = (state + 1) % kStates;
    if (audio) {
        audio->SetMuteMusic(next != 0);
        audio->SetMuteSFX(next == 2);
    }
    return next;
}

const char* SpriteName(std::int32_t state) { return kSprites[state >= 0 && state < kStates ? state : 0]; }

}  // namespace mutecycle
