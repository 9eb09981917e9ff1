#pragma once
#include "engine/core/Component.h"

// Start-up of the first scene: audio first, then on to the log-in scene.
class InitializerScene : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;
};
