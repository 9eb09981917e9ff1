#include "game/audio/AudioUIToggleSubscriptor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "game/audio/AudioManager.h"

void AudioUIToggleSubscriptor::InitToggle() {
    if (m_toggle && m_ToggleHandle) m_toggle->onValueChanged.Remove(m_ToggleHandle);
    m_ToggleHandle = 0;
    m_toggle = gameObject()->GetComponent<engine::ui::Toggle>();
    if (!m_toggle) {
        engine::Log::Warning("AudioUIToggleSubscriptor on " + gameObject()->name() + " has no toggle beside it");
        return;
    }
    m_ToggleHandle = m_toggle->onValueChanged.Add([this](bool isOn) { OnToggleChanged(isOn); });
    if (AudioManager* m = AudioManager::TryInstance()) UpdateMuteState(m_isMusicToggle ? m->MutedMusic() : m->MutedSFX());
    SubscribeEvents();
}

void AudioUIToggleSubscriptor::SubscribeEvents() {
    AudioManager* m = AudioManager::TryInstance();
    if (!m || m_MuteHandle) return;
    auto& ev = m_isMusicToggle ? m->OnMusicMute : m->OnSFXMute;
    m_MuteHandle = ev.Add([this](bool mute) { UpdateMuteState(mute); });
}

void AudioUIToggleSubscriptor::UnSubscribeEvents() {
    // Never make a facade just to leave it.
    if (!m_MuteHandle || !AudioManager::IsAlive()) return;
    AudioManager* m = AudioManager::Instance();
    (m_isMusicToggle ? m->OnMusicMute : m->OnSFXMute).Remove(m_MuteHandle);
    m_MuteHandle = 0;
}

void AudioUIToggleSubscriptor::OnToggleChanged(bool isOn) {
    AudioManager* m = AudioManager::TryInstance();
    if (!m) return;
    if (m_isMusicToggle) {
        if (isOn != m->MutedMusic()) m->SetMuteMusic(isOn);
    } else if (isOn != m->MutedSFX()) {
        m->SetMuteSFX(isOn);
    }
}

void AudioUIToggleSubscriptor::UpdateMuteState(bool mute) {
    // The change this raises finds the facade already there and stops.
    if (m_toggle) m_toggle->SetIsOn(mute);
}

void AudioUIToggleSubscriptor::OnDestroy() {
    UnSubscribeEvents();
    if (m_toggle && m_ToggleHandle) m_toggle->onValueChanged.Remove(m_ToggleHandle);
    m_ToggleHandle = 0;
    m_toggle = nullptr;
}
