/*
 * Drives rigid bodies through falling, resting, sleeping, teleporting and being pushed, and
 * compares the outcome with values worked out by hand. The tests place bodies with Box and Ground,
 * then advance time with Run or single calls of rt.Frame; physics moves in fixed steps of 0.02 s,
 * whatever the frame length. A pose can be changed from two sides, through the body or through the
 * transform, and the tests check that each side reaches the other. Expected numbers rest on the
 * step size, so a different step would break many of them.
 */
#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, FreeFallFollowsTheFixedStepAndGravity) {
    Rigidbody2D* box = Box({1, 3});
    Run(0.5f);
    // 25 steps of semi-implicit Euler: drop = g dt^2 n(n+1)/2.
    ASSERT_EQ(System()->StepCount(), 25u);
    // This gives 9.81 x 0.0004 x 325 = 1.2753, so y ends near 1.7247. The exact parabola would
    // give 1.226, far outside the tolerance, so the test also pins the integration method.
    const float drop = 9.81f * 0.02f * 0.02f * 25 * 26 / 2;
    EXPECT_NEAR(box->position().y, 3 - drop, 1e-4);
    EXPECT_NEAR(box->velocity().y, -9.81f * 0.02f * 25, 1e-4);
    EXPECT_FLOAT_EQ(Pos(box).x, 1);
    EXPECT_FLOAT_EQ(Pos(box).y, box->position().y);
}

TEST_F(PhysicsTest, BoxComesToRestOnTheGroundAndSleeps) {
    Ground();
    Rigidbody2D* box = Box({0.3f, 3});
    Run(1.0f);
    // The fall of about 2.25 takes some 0.68 s, so by now the box has landed but has not been
    // still long enough to sleep.
    EXPECT_FALSE(box->IsSleeping());
    Run(3.0f);
    EXPECT_TRUE(box->IsSleeping());
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
    EXPECT_NEAR(Pos(box).x, 0.3f, 1e-4);
    EXPECT_NEAR(box->transform()->rotationZ(), 0, 0.01);
    EXPECT_FLOAT_EQ(box->velocity().y, 0);
}

TEST_F(PhysicsTest, ColumnsOfSevenSettleInTheirColumns) {
    Ground();
    // Three board columns 0.55 apart, elements dropped 0.9 apart as a fill does.
    constexpr int kColumns = 3, kRows = 7;
    Rigidbody2D* grid[kColumns][kRows];
    // Boxes are 0.5 wide, so columns 0.55 apart leave a gap of 0.05 and neighbours do not touch
    // unless one drifts or tilts.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) grid[c][r] = Box({-0.55f + 0.55f * c, 1.5f + 0.9f * r});
    Run(6.0f);
    for (int c = 0; c < kColumns; ++c) {
        // Starts at the top of the ground, so the lowest box is checked against the floor and the
        // later ones against the centre of the box beneath.
        float below = 0.5f;
        for (int r = 0; r < kRows; ++r) {
            Rigidbody2D* e = grid[c][r];
            SCOPED_TRACE("column " + std::to_string(c) + " row " + std::to_string(r));
            EXPECT_NEAR(Pos(e).x, -0.55f + 0.55f * c, 1e-3);
            EXPECT_GT(Pos(e).y, below);
            // Each rests on the one below, a little above the plain sum.
            float expected = r == 0 ? kRestOnGround : Pos(grid[c][r - 1]).y + 0.5f;
            EXPECT_NEAR(Pos(e).y, expected, 0.03);
            EXPECT_NEAR(e->transform()->rotationZ(), 0, 0.5);
            EXPECT_TRUE(e->IsSleeping());
            below = Pos(e).y;
        }
        // Bounds the error of the whole column: seven gaps of 0.03 could add up to 0.21 and still
        // pass the check on each pair, but here the total must stay under 0.15.
        EXPECT_LT(Pos(grid[c][kRows - 1]).y, kRestOnGround + 6 * 0.5f + 0.15f);
    }
}

// One row of the gravity table. The name becomes part of the test's name, so it must be unique and
// made of characters gtest accepts there.
struct GravityCase {
    const char* name;
    RigidbodyType2D type;
    float gravityScale;
    bool falls;
};

class GravityTest : public PhysicsTest, public testing::WithParamInterface<GravityCase> {};

// The type and scale are set on a body that already exists, so this also covers switching a live
// body. One second of full gravity is 50 steps and a drop of about 5.0, from 5 to roughly 0, well
// under the limit of 1.
TEST_P(GravityTest, OnlyDynamicBodiesWithGravityScaleFall) {
    const GravityCase& c = GetParam();
    Rigidbody2D* box = Box({0, 5});
    box->SetBodyType(c.type);
    box->SetGravityScale(c.gravityScale);
    Run(1.0f);
    if (c.falls)
        EXPECT_LT(Pos(box).y, 1.0f);
    else
        EXPECT_FLOAT_EQ(Pos(box).y, 5);
}

INSTANTIATE_TEST_SUITE_P(Bodies, GravityTest,
                         testing::Values(GravityCase{"Dynamic", RigidbodyType2D::Dynamic, 1, true},
                                         GravityCase{"DynamicNoGravity", RigidbodyType2D::Dynamic, 0, false},
                                         GravityCase{"Kinematic", RigidbodyType2D::Kinematic, 1, false},
                                         GravityCase{"Static", RigidbodyType2D::Static, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBodyMovesByItsVelocityAndPushesDynamicOnes) {
    Rigidbody2D* pusher = Box({0, 2}, "Pusher");
    pusher->SetBodyType(RigidbodyType2D::Kinematic);
    pusher->SetVelocity({1, 0});
    Rigidbody2D* pushed = Box({1, 2}, "Pushed");
    // Without this the box would drop out of the pusher's path before being reached; the gap of
    // 0.5 takes half a second to close.
    pushed->SetGravityScale(0);
    Run(1.0f);
    EXPECT_NEAR(Pos(pusher).x, 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(Pos(pusher).y, 2);
    // The pusher's right face ends at 1.25, so a box of half width 0.25 must be at 1.5 or beyond;
    // 1.45 leaves room for slight overlap.
    EXPECT_GT(Pos(pushed).x, 1.45f);
}

TEST_F(PhysicsTest, SetGravityChangesTheFall) {
    engine::Physics2D::SetGravity({0, 0});
    Rigidbody2D* box = Box({0, 5});
    Run(0.5f);
    EXPECT_FLOAT_EQ(Pos(box).y, 5);
    engine::Physics2D::SetGravity({2, 0});
    EXPECT_EQ(engine::Physics2D::gravity(), (Vector2{2, 0}));
    // The box has hung motionless for half a second and may have dozed off, so it is woken
    // explicitly before the new gravity is judged.
    box->WakeUp();
    Run(0.5f);
    EXPECT_FLOAT_EQ(Pos(box).y, 5);
    // 25 steps at 2 give 2 x 0.0004 x 325 = 0.26.
    EXPECT_GT(Pos(box).x, 0.2f);
}

// Time short of a full step is carried over to the next frame: three frames make 0.018 s and no
// step, and a long frame catches up with several steps at once.
TEST_F(PhysicsTest, NoStepAndNoMovementUntilTheAccumulatorFills) {
    Rigidbody2D* box = Box({0, 5});
    for (int i = 0; i < 3; ++i) {
        rt.Frame(0.006f);
        EXPECT_EQ(System()->StepCount(), 0u);
        EXPECT_FLOAT_EQ(Pos(box).y, 5);
    }
    rt.Frame(0.006f);  // 0.024 s: one step
    EXPECT_EQ(System()->StepCount(), 1u);
    EXPECT_LT(Pos(box).y, 5);
    rt.Frame(0.1f);  // 0.124 s: six steps in all
    EXPECT_EQ(System()->StepCount(), 6u);
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsTheBodyAndWakesIt) {
    Ground();
    Rigidbody2D* box = Box({0, 1});
    Run(2.0f);
    // The box has to be asleep here, or the later check that the move woke it would prove nothing.
    ASSERT_TRUE(box->IsSleeping());
    box->transform()->SetPosition({2, 4, 0});
    // Queries see the move at once.
    EXPECT_EQ(engine::Physics2D::OverlapPoint({2, 4}), box->gameObject()->GetComponent<BoxCollider2D>());
    EXPECT_EQ(engine::Physics2D::OverlapPoint({0, kRestOnGround}), nullptr);
    rt.Frame(0.02f);
    EXPECT_FALSE(box->IsSleeping());
    EXPECT_NEAR(box->position().x, 2, 1e-5);
    EXPECT_LT(box->position().y, 4);
    // One step from rest drops only 9.81 x 0.0004 = 0.0039, so the body fell from the new place
    // and not from the old one.
    EXPECT_GT(box->position().y, 3.99f);
    Run(2.0f);
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
}

TEST_F(PhysicsTest, MovingAParentTeleportsItsChildBodies) {
    GameObject* container = GameObject::Create("Container");
    container->transform()->SetPosition({10, 0, 0});
    // With no gravity, the only thing that can move the child is its parent.
    engine::Physics2D::SetGravity({0, 0});
    Rigidbody2D* box = Box({11, 2}, "Element", container);
    Run(0.1f);
    EXPECT_NEAR(box->transform()->localPosition().x, 1, 1e-5);
    container->transform()->SetPosition({20, 0, 0});
    Run(0.1f);
    EXPECT_NEAR(box->position().x, 21, 1e-4);
    // The pose written back after the step must be turned into the parent's space: world 21 under
    // a parent at 20 stays local 1.
    EXPECT_NEAR(box->transform()->localPosition().x, 1, 1e-4);
}

// Covers both directions. SetPosition on the body shows in the transform without a step, while a
// move of the transform is read off the body only after the next step; neither may touch the
// velocity.
TEST_F(PhysicsTest, TeleportKeepsVelocityAndSetPositionMovesBothAtOnce) {
    Rigidbody2D* box = Box({0, 50});
    Run(0.5f);
    float vy = box->velocity().y;
    box->SetPosition({3, 60});
    EXPECT_FLOAT_EQ(Pos(box).x, 3);
    EXPECT_FLOAT_EQ(box->position().y, 60);
    EXPECT_FLOAT_EQ(box->velocity().y, vy);
    box->transform()->SetPosition({-3, 70, 0});
    rt.Frame(0.02f);
    EXPECT_NEAR(box->position().x, -3, 1e-5);
    // Exactly one step of gravity is added to the speed from before both teleports.
    EXPECT_NEAR(box->velocity().y, vy - 9.81f * 0.02f, 1e-3);
}

TEST_F(PhysicsTest, SleepStopsABodyInFlightUntilWoken) {
    Ground();
    Rigidbody2D* box = Box({0, 5});
    Run(0.3f);
    float y = Pos(box).y;
    // Put to sleep in mid air, about 0.47 below its start, with nothing under it to hold it up.
    box->Sleep();
    Run(1.0f);
    EXPECT_TRUE(box->IsSleeping());
    EXPECT_FLOAT_EQ(Pos(box).y, y);
    box->WakeUp();
    EXPECT_FALSE(box->IsSleeping());
    // It starts again from rest: a sleeping body has no velocity.
    rt.Frame(0.02f);
    EXPECT_NEAR(box->velocity().y, -9.81f * 0.02f, 1e-4);
    Run(3.0f);
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
}

// The same drop, without this mode, is asleep within 2 s in the teleport test above.
TEST_F(PhysicsTest, NeverSleepKeepsARestingBodyAwake) {
    Ground();
    Rigidbody2D* box = Box({0, 1});
    box->SetSleepMode(engine::RigidbodySleepMode2D::NeverSleep);
    Run(3.0f);
    EXPECT_FALSE(box->IsSleeping());
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
}

TEST_F(PhysicsTest, ForcesAndImpulsesFollowTheMass) {
    engine::Physics2D::SetGravity({0, 0});
    Rigidbody2D* box = Box({0, 0});
    EXPECT_FLOAT_EQ(box->mass(), 0.25f);  // density 1 x 0.5 x 0.5
    box->gameObject()->GetComponent<BoxCollider2D>()->SetDensity(4);
    EXPECT_FLOAT_EQ(box->mass(), 1.0f);
    box->SetMass(2);
    EXPECT_FLOAT_EQ(box->mass(), 2.0f);
    box->gameObject()->GetComponent<BoxCollider2D>()->SetSize({1, 1});  // a fixed mass outlives new shapes
    EXPECT_FLOAT_EQ(box->mass(), 2.0f);
    box->AddImpulse({4, 0});
    // Velocity changes at once, without a step, by impulse over mass: 4 / 2.
    EXPECT_FLOAT_EQ(box->velocity().x, 2.0f);
    box->SetVelocity({0, 0});
    box->AddForce({0, 100});  // acts for one step
    rt.Frame(0.02f);
    // 100 / 2 x 0.02 = 1.
    EXPECT_NEAR(box->velocity().y, 100.0f / 2 * 0.02f, 1e-4);
    // A mass of 0 drops the fixed value and returns to density times area, now 4 x 1 x 1 with the
    // density and size set above.
    box->SetMass(0);
    EXPECT_FLOAT_EQ(box->mass(), 4.0f);
}

TEST_F(PhysicsTest, FreezeRotationKeepsABoxUprightOnAnEdge) {
    Ground();
    // Dropped over the ground's right edge, a free box tips off.
    Rigidbody2D* tipping = Box({4.1f, 1.5f}, "Tipping");
    Rigidbody2D* frozen = Box({-4.1f, 1.5f}, "Frozen");
    frozen->SetFreezeRotation(true);
    // Set after the freeze, so the spin must be ignored or cancelled for the angle to stay exactly
    // 0.
    frozen->SetAngularVelocity(90);
    Run(1.0f);
    EXPECT_GT(std::fabs(tipping->transform()->rotationZ()), 5.0f);
    EXPECT_FLOAT_EQ(frozen->transform()->rotationZ(), 0);
    EXPECT_FLOAT_EQ(frozen->angularVelocity(), 0);
}

// The body is driven in degrees too: 90 per second for one second must read as 90 from both the
// transform and the body.
TEST_F(PhysicsTest, RotationIsWrittenBackInDegrees) {
    engine::Physics2D::SetGravity({0, 0});
    Rigidbody2D* box = Box({0, 0});
    box->SetAngularVelocity(90);
    Run(1.0f);
    EXPECT_NEAR(box->transform()->rotationZ(), 90, 0.01);
    EXPECT_NEAR(box->rotation(), 90, 0.01);
    box->SetRotation(10);
    EXPECT_FLOAT_EQ(box->transform()->rotationZ(), 10);
    EXPECT_NEAR(box->rotation(), 10, 1e-4);
}

TEST_F(PhysicsTest, MovePositionSweepsAKinematicBodyInOneStep) {
    Rigidbody2D* mover = Box({0, 2}, "Mover");
    mover->SetBodyType(RigidbodyType2D::Kinematic);
    mover->MovePosition({0.4f, 2});
    EXPECT_FLOAT_EQ(mover->position().x, 0);  // nothing until the step
    rt.Frame(0.02f);
    EXPECT_NEAR(mover->position().x, 0.4f, 1e-5);
    EXPECT_NEAR(Pos(mover).x, 0.4f, 1e-5);
    // Covering 0.4 in one step means a speed of 20. If it were left on the body, the second frame
    // would carry it on to 0.8.
    EXPECT_FLOAT_EQ(mover->velocity().x, 0);
    rt.Frame(0.02f);
    EXPECT_NEAR(mover->position().x, 0.4f, 1e-5);
}

TEST_F(PhysicsTest, SimulatedOffFreezesTheBodyAndHidesItFromQueries) {
    Rigidbody2D* box = Box({0, 5});
    box->SetSimulated(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Pos(box).y, 5);
    EXPECT_EQ(engine::Physics2D::OverlapPoint({0, 5}), nullptr);
    box->SetSimulated(true);
    // No frame has run since the switch, so the body must be back for queries at once.
    EXPECT_NE(engine::Physics2D::OverlapPoint({0, 5}), nullptr);
    Run(0.5f);
    EXPECT_LT(Pos(box).y, 4);
}

TEST_F(PhysicsTest, DeactivatedObjectLeavesTheSimulationAndComesBackWhereItsTransformIs) {
    Ground();
    Rigidbody2D* box = Box({0, 5});
    Run(0.3f);
    float vy = box->velocity().y;
    box->gameObject()->SetActive(false);
    Run(0.5f);
    EXPECT_EQ(engine::Physics2D::OverlapPoint({0, Pos(box).y}), nullptr);
    // Moved while out of the simulation; activation has to take the pose from the transform, not
    // the one the body left with.
    box->transform()->SetPosition({1, 6, 0});
    box->gameObject()->SetActive(true);
    EXPECT_NE(engine::Physics2D::OverlapPoint({1, 6}), nullptr);
    // The velocity survives the time spent inactive, so the box goes on falling at its old speed
    // from the new place.
    EXPECT_FLOAT_EQ(box->velocity().y, vy);
    Run(3.0f);
    EXPECT_NEAR(Pos(box).x, 1, 1e-4);
    EXPECT_NEAR(Pos(box).y, kRestOnGround, 0.003);
}

TEST_F(PhysicsTest, ElementRoleSwitchKinematicTriggerThenDynamicSolid) {
    // A pooled board element: hidden as a kinematic trigger, placed again as a dynamic solid.
    Ground();
    Rigidbody2D* e = Box({0, 1});
    auto* col = e->gameObject()->GetComponent<BoxCollider2D>();
    Run(2.0f);
    // A trigger is not held up by the ground, so the element must also stop being dynamic or it
    // would sink while hidden.
    e->SetBodyType(RigidbodyType2D::Kinematic);
    col->SetIsTrigger(true);
    Rigidbody2D* falling = Box({0, 3}, "Falling");
    Run(2.0f);
    EXPECT_NEAR(Pos(falling).y, kRestOnGround, 0.003);  // fell through the hidden one
    EXPECT_NEAR(Pos(e).y, kRestOnGround, 0.003);
    // Placed above the box that now lies on the ground, so it has to land one box height higher
    // than before.
    e->transform()->SetPosition({0, 3, 0});
    e->SetBodyType(RigidbodyType2D::Dynamic);
    col->SetIsTrigger(false);
    Run(3.0f);
    EXPECT_NEAR(Pos(e).y, kRestOnGround + 0.5f, 0.02);  // now lands on the other one
    EXPECT_TRUE(e->IsSleeping());
}

}  // namespace
}  // namespace physics_test
