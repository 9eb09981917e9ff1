/*
 * Builds throwaway sprites and particle effects in code and steps a runtime by game time, so
 * presentation tests need no art files.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

namespace presentation_test {

// Sprites made in code: one white texture, one named region per sprite.
inline engine::SpriteAtlasPtr MakeAtlas(const std::vector<std::string>& names) {
    // Four bytes for each of the 4 x 4 pixels, all 255: opaque white.
    std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    auto atlas = engine::SpriteAtlas::Create("test", engine::Texture::FromRGBA(4, 4, px.data()), 100);
    for (const auto& n : names) {
        engine::Sprite s;
        s.rect = {0, 0, 4, 4};
        s.name = n;
        atlas->Add(s);
    }
    return atlas;
}

// A one-shot burst effect named `name`, as a preset would make it.
inline engine::ParticleSystem* MakeEffect(const std::string& name, engine::Transform* parent) {
    engine::ParticleSettings s;
    s.duration = 0.5f;
    s.startLifetime = 0.3f;
    s.burstCount = 1;
    // Five particles stay under the limit of 8, so the burst is not cut short.
    s.bursts[0].count = 5;
    s.maxParticles = 8;
    return engine::GameObject::Create(name, parent)->AddComponent<engine::ParticleSystem>(s);
}

// Looks at direct children only, and skips those already destroyed but still in the list.
inline int CountChildrenNamed(engine::Transform* t, const std::string& name) {
    int n = 0;
    for (engine::Transform* c : t->children())
        if (c->gameObject()->name() == name && !c->gameObject()->IsDestroyed()) ++n;
    return n;
}

class PresentationTest : public testing::Test {
protected:
    void SetUp() override { engine::Screen::SetSize(540, 960); }
    // Rounds up to whole frames: 0.02 s runs two frames of 1/60 s, and 0 runs none.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) rt.Frame(1.0f / 60);
    }
    engine::Runtime rt;
};

}  // namespace presentation_test
