#include "game/audio/AudioSuscribeToUIButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Selectable.h"
#include "game/audio/AudioManager.h"

void AudioSuscribeToUIButton::Start() {
    auto* button = gameObject()->GetComponent<engine::ui::Button>();
    if (!button) return;
    // Once only, however often the component starts over.
    if (m_ClickHandle) button->onClick.Remove(m_ClickHandle);
    m_ClickHandle = button->onClick.Add([this] { Press(); });
}

void AudioSuscribeToUIButton::OnDestroy() {
    if (!m_ClickHandle) return;
    if (auto* button = gameObject()->GetComponent<engine::ui::Button>()) button->onClick.Remove(m_ClickHandle);
    m_ClickHandle = 0;
}

float AudioSuscribeToUIButton::RandomPitch() { return 1.f + (engine::Random::Value() * 0.2f - 0.1f); }

void AudioSuscribeToUIButton::Press() {
    if (AudioManager* m = AudioManager::TryInstance()) m->PlaySFX(m_SFXID, m_RandomPitch ? RandomPitch() : 1.f);
}
