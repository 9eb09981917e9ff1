/*
 * Listens for loaded scenes while the component lives and has the effect clips each one needs, if
 * not yet loaded, put into the current AudioSources.
 */
#include "game/audio/AudioSceneClips.h"

#include "engine/core/SceneManager.h"
#include "game/audio/AudioSceneData.h"
#include "game/audio/AudioSources.h"

void AudioSceneClips::Awake() {
    m_SceneLoaded = engine::SceneManager::sceneLoaded().Add([](const engine::Scene& scene) {
        if (AudioSources* s = AudioSources::Instance()) AudioSceneData::LoadSceneClips(*s, scene.name);
    });
}

void AudioSceneClips::OnDestroy() {
    if (m_SceneLoaded) engine::SceneManager::sceneLoaded().Remove(m_SceneLoaded);
    m_SceneLoaded = 0;
}
