#include "game/audio/AudioUIToggleSubscriptor.h"

#include "game/audio/AudioManager.h"

// PENDING_UI: bound to engine::ui::Toggle once it lands.
void AudioUIToggleSubscriptor::InitToggle() { SubscribeEvents(); }

void AudioUIToggleSubscriptor::SubscribeEvents() {
    AudioManager* m = AudioManager::Instance();
    if (!m || m_MuteHandle) return;
    auto& ev = m_isMusicToggle ? m->OnMusicMute : m->OnSFXMute;
    m_MuteHandle = ev.Add([this](bool mute) { UpdateMuteState(mute); });
}

void AudioUIToggleSubscriptor::UnSubscribeEvents() {
    if (!m_MuteHandle || !AudioManager::IsAlive()) return;
    AudioManager* m = AudioManager::Instance();
    (m_isMusicToggle ? m->OnMusicMute : m->OnSFXMute).Remove(m_MuteHandle);
    m_MuteHandle = 0;
}

void AudioUIToggleSubscriptor::OnToggleChanged(bool isOn) {
    AudioManager* m = AudioManager::Instance();
    if (!m) return;
    if (m_isMusicToggle) {
        if (isOn != m->MutedMusic()) m->SetMuteMusic(isOn);
    } else if (isOn != m->MutedSFX()) {
        m->SetMuteSFX(isOn);
    }
}

void AudioUIToggleSubscriptor::UpdateMuteState(bool /*mute*/) {}

void AudioUIToggleSubscriptor::OnDestroy() { UnSubscribeEvents(); }
