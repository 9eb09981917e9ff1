#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Physics2D;
using engine::SceneManager;

class PhysicsSceneTest : public PhysicsTest {
protected:
    void SetUp() override {
        SceneManager::RegisterScene("PhysicsBoard", [this](const engine::Scene&) {
            Ground();
            for (int i = 0; i < 5; ++i) Box({0, 1.0f + i});
        });
        SceneManager::RegisterScene("PhysicsEmpty", [](const engine::Scene&) {});
    }

    void Load(const char* name) {
        SceneManager::LoadScene(name);
        rt.Frame(kFrame);
    }
};

TEST_F(PhysicsSceneTest, SceneLoadEndsTheOldWorldsBodies) {
    Load("PhysicsBoard");
    ASSERT_NE(System(), nullptr);
    EXPECT_EQ(System()->BodyCount(), 6u);
    Run(1.0f);
    ASSERT_NE(Physics2D::OverlapPoint({0, kRestOnGround}), nullptr);

    Load("PhysicsEmpty");
    EXPECT_EQ(System()->BodyCount(), 0u);
    EXPECT_EQ(Physics2D::OverlapPoint({0, kRestOnGround}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    Run(0.5f);  // stepping an emptied world touches nothing of the old scene

    // Loading the same scene again builds it afresh in a new world.
    Load("PhysicsBoard");
    EXPECT_EQ(System()->BodyCount(), 6u);
    Run(3.0f);
    std::vector<engine::BoxCollider2D*> hits;
    EXPECT_EQ(Physics2D::OverlapPointAll({0, kRestOnGround}, hits), 1);
}

TEST_F(PhysicsSceneTest, PersistentBodiesMoveIntoTheNewWorldWithTheirState) {
    Load("PhysicsBoard");
    Rigidbody2D* keeper = Box({5, 20}, "Keeper");
    engine::DontDestroyOnLoad(keeper->gameObject());
    BoxCollider2D* marker = Trigger({-5, 0});
    engine::DontDestroyOnLoad(marker->gameObject());
    Run(0.5f);
    Vector2 v = keeper->velocity();
    float y = Pos(keeper).y;

    SceneManager::LoadScene("PhysicsEmpty");
    rt.ApplyPendingSceneLoad();
    EXPECT_EQ(System()->BodyCount(), 2u);
    EXPECT_EQ(keeper->velocity(), v);
    EXPECT_EQ(keeper->gameObject()->GetComponent<BoxCollider2D>()->attachedRigidbody(), keeper);
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), marker);
    Run(0.5f);
    EXPECT_LT(Pos(keeper).y, y - 1);
    EXPECT_NEAR(Pos(keeper).x, 5, 1e-4);
}

TEST_F(PhysicsSceneTest, GravitySurvivesSceneLoads) {
    Physics2D::SetGravity({0, -2});
    Load("PhysicsEmpty");
    Rigidbody2D* box = Box({0, 10});
    Run(1.0f);
    EXPECT_NEAR(box->velocity().y, -2.0f, 1e-3);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -2}));
}

TEST_F(PhysicsSceneTest, DestroyingBodiesMidSceneReleasesThem) {
    Load("PhysicsBoard");
    Run(0.2f);
    for (auto* rb : engine::FindObjectsOfType<Rigidbody2D>()) engine::Destroy(rb->gameObject());
    rt.Frame(kFrame);
    EXPECT_EQ(System()->BodyCount(), 1u);
    Run(0.5f);
}

TEST(PhysicsRuntimeTest, EachRuntimeHasItsOwnWorldAndEndsItCleanly) {
    for (int round = 0; round < 2; ++round) {
        engine::Runtime rt;
        EXPECT_EQ(rt.GetSystem<engine::PhysicsSystem>(), nullptr);
        EXPECT_EQ(Physics2D::gravity(), Physics2D::kDefaultGravity);
        GameObject* go = GameObject::Create("Body");
        go->AddComponent<engine::Rigidbody2D>();
        go->AddComponent<engine::BoxCollider2D>();
        ASSERT_NE(rt.GetSystem<engine::PhysicsSystem>(), nullptr);
        Physics2D::SetGravity({0, -1});
        for (int i = 0; i < 10; ++i) rt.Frame(kFrame);
        // The Runtime ends with bodies still in the world.
    }
}

}  // namespace
}  // namespace physics_test
