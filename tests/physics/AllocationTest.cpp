/*
 * Checks that stepping a settled or awake pile of boxes, querying points and teleporting bodies
 * make no heap allocations. The scene is built first, then a global allocation counter is read
 * before and after a run of frames, so setup costs stay out of the difference. One test checks the
 * counter itself, since a dead counter would make the zeros meaningless.
 */
#include <gtest/gtest.h>

#include "engine/core/CountingNew.inl"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class PhysicsAllocationTest : public PhysicsTest {
protected:
    long NewsDuring(int frames) {
        long before = static_cast<long>(g_CountedNews.load());
        for (int i = 0; i < frames; ++i) rt.Frame(kFrame);
        return static_cast<long>(g_CountedNews.load()) - before;
    }
    void Board(bool neverSleep) {
        Ground();
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 7; ++r) {
                // Columns are 0.55 apart and boxes 0.5 wide, so neighbours start 0.05 clear; the
                // fourth column stands at x = 0, where the queries probe.
                Rigidbody2D* e = Box({-1.65f + 0.55f * c, 1.5f + 0.9f * r});
                if (neverSleep) e->SetSleepMode(engine::RigidbodySleepMode2D::NeverSleep);
            }
        Run(5.0f);
    }
};

TEST_F(PhysicsAllocationTest, CounterSeesAllocations) {
    long before = static_cast<long>(g_CountedNews.load());
    auto* p = new int(3);
    delete p;
    EXPECT_EQ(static_cast<long>(g_CountedNews.load()) - before, 1);
}

TEST_F(PhysicsAllocationTest, SettledBoardStepsWithoutAllocating) {
    Board(false);
    EXPECT_EQ(NewsDuring(120), 0);
    // Without this, a world that never stepped would also pass.
    EXPECT_GT(System()->StepCount(), 300u);
}

TEST_F(PhysicsAllocationTest, AwakeStackStepsWithoutAllocating) {
    Board(true);
    EXPECT_EQ(NewsDuring(120), 0);
}

TEST_F(PhysicsAllocationTest, QueriesAndTeleportsDoNotAllocate) {
    Board(false);
    std::vector<BoxCollider2D*> hits;
    // Reserved before the snapshot, so up to 16 hits need no growth.
    hits.reserve(16);
    auto bodies = engine::FindObjectsOfType<Rigidbody2D>();
    int found = 0;
    long before = static_cast<long>(g_CountedNews.load());
    for (int i = 0; i < 60; ++i) {
        if (engine::Physics2D::OverlapPoint({0, kRestOnGround})) ++found;
        found += engine::Physics2D::OverlapPointAll({0, kRestOnGround}, hits);
        // A refill: one element goes back to the top of its column per step.
        Rigidbody2D* e = bodies[static_cast<std::size_t>(i) % bodies.size()];
        e->transform()->SetPosition({Pos(e).x, 6.5f, 0});
        rt.Frame(0.02f);
    }
    long news = static_cast<long>(g_CountedNews.load()) - before;
    EXPECT_EQ(news, 0);
    EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace physics_test
