#pragma once
#include "engine/core/Component.h"

// Start-up of the intermediate scene: goes straight on to the remembered scene.
class InterloadingScene : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;
};
