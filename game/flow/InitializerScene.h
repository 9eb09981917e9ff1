#pragma once
#include <string>

#include "engine/core/Component.h"

// Start-up of the first scene: audio first, then on to the log-in scene.
class InitializerScene : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;

    // Where start-up leads; the app sets another scene for `--scene`, so the
    // persistent managers exist whatever scene a run starts in.
    static inline std::string s_NextScene;
};
