#pragma once
#include "engine/core/Component.h"

// The fight's section of the headless driver's `state` answer, present while
// the match scene is loaded.
class FightAutomation : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnDestroy() override;
};
