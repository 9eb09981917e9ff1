#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
struct Sprite;
}

// Shows the picture of the current world on the image of its object.
class changeImage : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;

    std::vector<const engine::Sprite*> textura;  // by world id
    std::int32_t numberImage = 0;
};
