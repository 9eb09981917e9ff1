#include "game/audio/AudioSuscribeToUIButton.h"

#include "engine/core/Random.h"
#include "game/audio/AudioManager.h"

// PENDING_UI: registers on engine::ui::Button once it lands.
void AudioSuscribeToUIButton::Start() {}

void AudioSuscribeToUIButton::OnDestroy() {}

float AudioSuscribeToUIButton::RandomPitch() { return 1.f + (engine::Random::Value() * 0.2f - 0.1f); }

void AudioSuscribeToUIButton::Press() {
    if (AudioManager* m = AudioManager::Instance()) m->PlaySFX(m_SFXID, m_RandomPitch ? RandomPitch() : 1.f);
}
