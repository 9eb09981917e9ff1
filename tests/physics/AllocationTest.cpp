/*
 * Swaps the global operator new and delete for malloc-backed versions that bump one shared
 * counter, then runs physics scenes against it. A test builds and settles its scene first, reads
 * the counter, steps some frames and expects no difference. Scene building may therefore allocate
 * freely, while an allocation in the measured frames fails the test, whichever code made it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/physics/PhysicsFixture.h"

// Counts every operator new of this test program, so a test can show a
// steady fixed step allocates nothing. Every form is replaced so that
// allocation and release always pair up (the sanitizer checks they do).
namespace {
std::atomic<long> g_News{0};

void* Allocate(std::size_t size, std::size_t align) {
    g_News.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which AllocateOrThrow would take for running out of memory.
    if (size == 0) size = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment, so 40 bytes at alignment 32
    // become 71 / 32 * 32 = 64.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
void* AllocateOrThrow(std::size_t size, std::size_t align) {
    void* p = Allocate(size, align);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n, alignof(std::max_align_t)); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, static_cast<std::size_t>(a)); }
// The nothrow forms call Allocate directly and hand back its null, since a throw out of a noexcept
// function would end the program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, alignof(std::max_align_t)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
// Memory from malloc and aligned_alloc both goes back through free. Releases leave the counter
// alone, so a new followed by a delete still shows as 1.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace physics_test {
namespace {

class PhysicsAllocationTest : public PhysicsTest {
protected:
    long NewsDuring(int frames) {
        long before = g_News.load();
        for (int i = 0; i < frames; ++i) rt.Frame(kFrame);
        return g_News.load() - before;
    }
    // Drops 49 boxes, x from -1.65 to 1.65 and y from 1.5 to 6.9, then runs 5 s so that the
    // landing happens before counting starts.
    void Board(bool neverSleep) {
        Ground();
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 7; ++r) {
                Rigidbody2D* e = Box({-1.65f + 0.55f * c, 1.5f + 0.9f * r});
                if (neverSleep) e->SetSleepMode(engine::RigidbodySleepMode2D::NeverSleep);
            }
        Run(5.0f);
    }
};

// Proves the replaced operators are in use; otherwise the zero counts below would mean nothing.
TEST_F(PhysicsAllocationTest, CounterSeesAllocations) {
    long before = g_News.load();
    auto* p = new int(3);
    delete p;
    EXPECT_EQ(g_News.load() - before, 1);
}

TEST_F(PhysicsAllocationTest, SettledBoardStepsWithoutAllocating) {
    Board(false);
    EXPECT_EQ(NewsDuring(120), 0);
    // Settling takes about 250 steps of 0.02 s, so passing 300 shows that the counted frames
    // really stepped.
    EXPECT_GT(System()->StepCount(), 300u);
}

// Bodies that may not sleep keep the solver busy with the resting stack in the counted frames.
TEST_F(PhysicsAllocationTest, AwakeStackStepsWithoutAllocating) {
    Board(true);
    EXPECT_EQ(NewsDuring(120), 0);
}

TEST_F(PhysicsAllocationTest, QueriesAndTeleportsDoNotAllocate) {
    Board(false);
    std::vector<BoxCollider2D*> hits;
    // Room for the hits and the list of bodies are both made before the counter is read, so
    // neither enters the count.
    hits.reserve(16);
    auto bodies = engine::FindObjectsOfType<Rigidbody2D>();
    int found = 0;
    long before = g_News.load();
    for (int i = 0; i < 60; ++i) {
        if (engine::Physics2D::OverlapPoint({0, kRestOnGround})) ++found;
        found += engine::Physics2D::OverlapPointAll({0, kRestOnGround}, hits);
        // A refill: one element goes back to the top of its column per step.
        Rigidbody2D* e = bodies[static_cast<std::size_t>(i) % bodies.size()];
        e->transform()->SetPosition({Pos(e).x, 6.5f, 0});
        rt.Frame(0.02f);
    }
    long news = g_News.load() - before;
    EXPECT_EQ(news, 0);
    // Guards against queries that allocate nothing merely because they hit nothing.
    EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace physics_test
