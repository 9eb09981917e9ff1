#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Loads the effect clips a scene plays when that scene starts, so the first
// screens do not wait for the match's sounds. Lives beside AudioSources.
class AudioSceneClips : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    engine::EventHandle m_SceneLoaded = 0;
};
