// The effects the board's elements share: each powerup and each destroyed
// element plays a copy of its own under itself, however many there are at
// once, and a copy that moves on to another element leaves no handle behind
// in the one it left.
#include <set>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class SharedEffectsTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        data.powerupEffects = true;
        data.powerupIdleCopies = 2;
        data.powerupBurstCopies = 1;
        data.destroyEffects = true;
        data.destroyCopies = 2;
        Build();
        ASSERT_TRUE(Settle());
    }
    void TearDown() override {
        ElementGrid::m_SelectedElements.clear();
        BoardFixture::TearDown();
    }
    // The element at `cell` placed again as a powerup, as the refill does.
    MatchThreeElement* Powerup(Vector2 cell, int type) {
        MatchThreeElement* e = At(cell);
        e->HideElement();
        e->m_IsPowerup = true;
        e->m_PowerupType = type;
        e->InitializeElement(e->m_ArrayID);
        return e;
    }
};

TEST_F(SharedEffectsTest, EveryPowerupPlaysItsOwnIdleEffectUnderItself) {
    // Three of a type and one of another, with two copies of each made.
    MatchThreeElement* made[] = {Powerup({0, 0}, 0), Powerup({1, 0}, 0), Powerup({2, 0}, 0), Powerup({3, 0}, 3)};
    std::set<engine::ParticleSystem*> idles;
    for (MatchThreeElement* e : made) {
        engine::ParticleSystem* idle = e->m_PowerupType == 0 ? e->m_HorizontalPowerupIdle : e->m_RadialPowerupIdle;
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->transform()->parent(), e->transform());
        EXPECT_TRUE(idle->isPlaying());
        EXPECT_EQ(idle->presetName(), e->m_PowerupType == 0 ? "PowerupIdleHorizontal" : "PowerupIdleRadial");
        idles.insert(idle);
    }
    EXPECT_EQ(idles.size(), 4u) << "no two powerups share a playing copy";
}

TEST_F(SharedEffectsTest, AFinishedCopyMovesOnAndTheElementItLeftCannotStopIt) {
    MatchThreeElement* a = Powerup({0, 0}, 0);
    engine::ParticleSystem* idle = a->m_HorizontalPowerupIdle;
    a->EvaluatePowerup(a->m_ArrayID);
    engine::ParticleSystem* burst = a->m_OnHorizontalPowerup;
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->IsAlive());
    EXPECT_EQ(burst->transform()->parent(), a->transform());
    EXPECT_FALSE(idle->IsAlive()) << "firing ends the idle effect";

    // The idle copy a let go of goes to the next powerup; a's burst, still
    // playing, is not taken: the next burst is a new copy.
    MatchThreeElement* b = Powerup({4, 4}, 0);
    EXPECT_EQ(b->m_HorizontalPowerupIdle, idle);
    EXPECT_EQ(idle->transform()->parent(), b->transform());
    EXPECT_EQ(a->m_HorizontalPowerupIdle, nullptr);
    b->EvaluatePowerup(b->m_ArrayID);
    ASSERT_NE(b->m_OnHorizontalPowerup, nullptr);
    EXPECT_NE(b->m_OnHorizontalPowerup, burst);
    EXPECT_EQ(a->m_OnHorizontalPowerup, burst);

    // Once both bursts are over, the next powerup to fire takes the first.
    Frames(60);
    EXPECT_FALSE(burst->IsAlive());
    MatchThreeElement* c = Powerup({6, 6}, 0);
    c->EvaluatePowerup(c->m_ArrayID);
    EXPECT_EQ(c->m_OnHorizontalPowerup, burst);
    EXPECT_EQ(a->m_OnHorizontalPowerup, nullptr);
    EXPECT_TRUE(burst->IsAlive());
    // a placed again and fired elsewhere plays a copy of its own, not c's.
    MatchThreeElement* again = Powerup({0, 0}, 0);
    again->EvaluatePowerup(again->m_ArrayID);
    EXPECT_NE(again->m_OnHorizontalPowerup, burst);
    EXPECT_TRUE(burst->IsAlive());
}

// The destroy effects of one colour playing under each element's anchor.
std::vector<engine::ParticleSystem*> Playing(MatchThreeElement* e, const char* preset) {
    std::vector<engine::ParticleSystem*> all, out;
    e->m_ParticleOnDestroy->gameObject()->GetComponentsInChildren(all);
    for (engine::ParticleSystem* ps : all)
        if (ps != e->m_ParticleOnDestroy && ps->presetName() == preset && ps->transform()->parent() == e->m_ParticleOnDestroy->transform() &&
            ps->IsAlive())
            out.push_back(ps);
    return out;
}

TEST_F(SharedEffectsTest, EveryDestroyedElementPlaysItsColoursEffectEvenBeyondTheCopiesMade) {
    // Three blue elements at once with two blue copies made, and a red one.
    MatchThreeElement* blue[] = {At({0, 0}), At({1, 0}), At({2, 0})};
    MatchThreeElement* red = At({3, 0});
    for (MatchThreeElement* e : blue) e->m_VisualID = 0;
    red->m_VisualID = 2;
    for (MatchThreeElement* e : blue) e->TryToDestroy(-1);
    red->TryToDestroy(-1);
    std::set<engine::ParticleSystem*> played;
    for (MatchThreeElement* e : blue) {
        const auto mine = Playing(e, "RoundHitBlue");
        ASSERT_EQ(mine.size(), 1u);
        played.insert(mine[0]);
    }
    EXPECT_EQ(played.size(), 3u);
    EXPECT_EQ(Playing(red, "RoundHitRed").size(), 1u);
    EXPECT_TRUE(Playing(red, "RoundHitBlue").empty());

    // Once they are over, a blue element elsewhere plays one of those three
    // copies: the board made no fourth.
    Frames(60);
    MatchThreeElement* later = At({5, 5});
    later->m_VisualID = 0;
    later->TryToDestroy(-1);
    const auto again = Playing(later, "RoundHitBlue");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(played.count(again[0]));
}

}  // namespace
}  // namespace boardtest
