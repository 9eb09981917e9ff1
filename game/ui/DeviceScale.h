#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

// Moves objects out of a tall notch's way and greys out the controls an
// underage player may not use. Acts once, when it starts.
class DeviceScale : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;
    void Initialize() {}

    std::vector<engine::GameObject*> ObjectsArray;
    std::vector<engine::GameObject*> ObjectsHide;
    float medidaMaster = 20;
    bool deviceIsIphoneX = false;

    // Whether the player is of age; the account system's decision, stored
    // under "IsAdult". Tests and scenes may replace it.
    static bool PlayerIsAdult();
};
