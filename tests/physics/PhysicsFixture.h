#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using engine::BoxCollider2D;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Vector2;
using engine::Vector3;

inline constexpr float kFrame = 1.0f / 60;
// Where a box of half-size 0.25 comes to rest on a ground whose top is at
// 0.5: the shapes' skins keep it about 0.015 above the plain sum.
inline constexpr float kRestOnGround = 0.765f;

class PhysicsTest : public testing::Test {
protected:
    engine::Runtime rt;

    void Run(float seconds, float frame = kFrame) {
        int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) rt.Frame(frame);
    }

    engine::PhysicsSystem* System() { return rt.GetSystem<engine::PhysicsSystem>(); }

    // A static collider whose top edge is at y = 0.5, 8 wide.
    BoxCollider2D* Ground(std::string name = "Ground") {
        GameObject* go = GameObject::Create(std::move(name));
        go->transform()->SetPosition({0, 0, 0});
        auto* c = go->AddComponent<BoxCollider2D>();
        c->SetSize({8, 1});
        return c;
    }

    // A dynamic body with a box of half-size 0.25 (the board's elements).
    Rigidbody2D* Box(Vector2 at, std::string name = "Box", GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(std::move(name), parent);
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* rb = go->AddComponent<Rigidbody2D>();
        go->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
        return rb;
    }

    // A static trigger with no Rigidbody2D.
    static BoxCollider2D* Trigger(Vector2 at, Vector2 size = {1, 1}, const char* name = "Trigger") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* c = go->AddComponent<BoxCollider2D>();
        c->SetSize(size);
        c->SetIsTrigger(true);
        return c;
    }

    static Vector3 Pos(const engine::Component* c) { return c->transform()->position(); }
};

}  // namespace physics_test
