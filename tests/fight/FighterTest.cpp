// The fighters' animation, their move names and the bars.
#include "tests/fight/FightFixture.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/LanguageManager.h"
#include "game/presentation/LuchadoresFX.h"

namespace fighttest {
namespace {

using AS = LuchadoresAnimation::AnimationStates;

// The cases sit on both sides of each step: strength rises at lengths 5, 7, 10 and 15, so 14 still
// gives 3 and 15 gives 4.
TEST_F(FightFixture, HitStrengthFollowsTheChainLength) {
    Build(0);
    const std::pair<int, int> cases[] = {{3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {9, 2}, {10, 3}, {12, 3}, {14, 3},
                                         {15, 4}, {29, 4}};
    LuchadoresAnimation* a = fight->m_PlayerLuchador;
    for (auto [length, strength] : cases) EXPECT_EQ(a->DoHit(nullptr, length, 0, false), strength) << length;
}

// The delay is the wait before the reaction starts, and strength 2 has the short one. Each DoHurt
// in the loop replaces the wait of the one before, so no frames need to run in between.
TEST_F(FightFixture, HurtDelaysAndTheSquash) {
    Build(0);
    LuchadoresAnimation* a = fight->m_EnemyLuchador;
    const float delays[] = {0.825f, 0.825f, 0.429f, 0.825f};
    for (int s = 0; s < 4; ++s) {
        a->DoHurt(s, nullptr, 0);
        EXPECT_NEAR(a->m_ETAAnimChange, delays[s], 1e-5f);
        EXPECT_EQ(a->m_IsSquashed, s == 3);
    }
    // The squash of strength 3 peaks halfway through the reaction.
    int delayEnds = 0;
    a->DoHurt(3, [&] { ++delayEnds; }, 0);
    // 0.8 s is just under the 0.825 s delay, so the fighter is still idle; the next 0.15 s passes
    // it, and the callback has then run once.
    Seconds(0.8f);
    EXPECT_EQ(a->m_CurAnimationState, AS::IDLE);
    Seconds(0.15f);
    EXPECT_EQ(a->m_CurAnimationState, AS::HURT);
    EXPECT_EQ(delayEnds, 1);
    float lowest = 10;
    // The height is sampled every frame because the squash is gone again at the end: it must dip
    // below 95 percent of the normal scale and return to it exactly.
    for (int i = 0; i < 40 && a->m_CurAnimationState == AS::HURT; ++i) {
        Frames(1);
        lowest = std::min(lowest, a->m_LuchadorRect->localScale().y);
    }
    EXPECT_LT(lowest, a->m_CurrentScale.y * 0.95f);
    EXPECT_FLOAT_EQ(a->m_LuchadorRect->localScale().y, a->m_CurrentScale.y);
}

// Strength 4 chains four reactions to one blow, yet the delay callback must run once only, since a
// caller that closes its exchange there would otherwise do so four times.
TEST_F(FightFixture, StrengthFourAnswersWithFourReactionsAndReportsOnce) {
    Build(0);
    LuchadoresAnimation* a = fight->m_EnemyLuchador;
    int delayEnds = 0, reactions = 0;
    AS last = a->m_CurAnimationState;
    int lastFrame = 0;
    a->DoHurt(4, [&] { ++delayEnds; }, 0);
    for (int i = 0; i < 8 * 60; ++i) {
        // Reactions are counted by watching the state after each frame: either HURT has just
        // begun, or the frame index fell back while HURT went on.
        Frames(1);
        // A reaction may follow the previous one within one step.
        if (a->m_CurAnimationState == AS::HURT && (last != AS::HURT || a->m_AnimationFrameIndex < lastFrame))
            ++reactions;
        last = a->m_CurAnimationState;
        lastFrame = a->m_AnimationFrameIndex;
    }
    EXPECT_EQ(reactions, 4);
    EXPECT_EQ(delayEnds, 1);
    EXPECT_FALSE(a->m_AllHurts);
    EXPECT_EQ(a->m_CurAnimationState, AS::IDLE);
}

// The first callback belongs to the end of the defeat, the second to the hurt delay. Unlike a
// hurt, a defeat does not return to IDLE: the fighter stays in DEFEAT with its animation stopped.
TEST_F(FightFixture, StrengthFourDefeatEndsOnceAfterFourReactions) {
    Build(0);
    LuchadoresAnimation* a = fight->m_EnemyLuchador;
    int delayEnds = 0, defeatEnds = 0;
    a->DoDefeated([&] { ++defeatEnds; }, [&] { ++delayEnds; }, 4);
    Seconds(8);
    EXPECT_EQ(delayEnds, 1);
    EXPECT_EQ(defeatEnds, 1);
    EXPECT_EQ(a->m_CurAnimationState, AS::DEFEAT);
    EXPECT_FALSE(a->m_Animating);
}

TEST_F(FightFixture, FramesComeFromTheWorldsCharacterResource) {
    Build(0);
    LuchadoresAnimation* p = fight->m_PlayerLuchador;
    ASSERT_NE(p->m_Image->sprite(), nullptr);
    EXPECT_EQ(p->m_Image->sprite()->name, "kesto_00");
    EXPECT_EQ(fight->m_EnemyLuchador->m_Image->sprite()->name, "lumbo_00");
    // NumberReto chooses the move that the following DoHit plays, so it has to come first; 2 leads
    // to HIT_2.
    p->NumberReto(2);
    p->DoHit(nullptr, 3, 0, false);
    EXPECT_EQ(p->m_CurAnimationState, AS::HIT_2);
    EXPECT_TRUE(p->IsDoingHit());
    EXPECT_EQ(p->m_Image->sprite()->name, "kesto_campaign3_hit2_0");
    p->NumberReto(3);
    p->DoHit(nullptr, 3, 0, false);
    // HIT_3 does not count as a hit in progress. The fight relies on this when it decides whether
    // the player's blow must wait for the enemy's move.
    EXPECT_FALSE(p->IsDoingHit());
    Seconds(1);
    EXPECT_EQ(p->m_CurAnimationState, AS::IDLE);
}

// The last argument of DoHurt is the chain's colour, and here 2 selects the orange frames. In this
// world the reaction after the 0.825 s delay is SLIMED rather than HURT.
TEST_F(FightFixture, WorldOneSlimesWithTheChainsColour) {
    Build(1);
    LuchadoresAnimation* e = fight->m_EnemyLuchador;
    e->DoHurt(0, nullptr, 2);
    Seconds(0.9f);
    ASSERT_EQ(e->m_CurAnimationState, AS::SLIMED);
    EXPECT_EQ(e->m_Image->sprite()->name, "lumbo_orange_slimed_0");
}


// Each character has four names in a row, so the number played is character * 4 + move: move 3 of
// character 1 gives 4 + 3 = 7. French has no set of its own here and plays the English one.
TEST_F(FightFixture, MoveNamesByLanguageAndCharacter) {
    Build(0);
    LanguageManager* lang = LanguageManager::Instance();
    LuchadoresFX* fxLayer = fight->m_EnemyLuchador->m_LuchaFX;
    struct Case {
        LanguageManager::Lang lang;
        int move, character;
        const char* played;
    } cases[] = {
        {LanguageManager::Lang::English, 0, 0, "fx_move_eng_0"},
        {LanguageManager::Lang::French, 2, 0, "fx_move_eng_2"},
        {LanguageManager::Lang::Español, 1, 0, "fx_move_spa_1"},
        {LanguageManager::Lang::English, 3, 1, "fx_move_eng_7"},
        {LanguageManager::Lang::Español, 3, 1, "fx_move_spa_7"},
    };
    for (const Case& c : cases) {
        lang->SelectedLang = c.lang;
        fxLayer->SetFX(c.move, c.character, false, false, false, false);
        ASSERT_NE(fxLayer->lastPlayed(), nullptr);
        EXPECT_EQ(fxLayer->lastPlayed()->gameObject()->name(), c.played);
        EXPECT_TRUE(fxLayer->lastPlayed()->isPlaying());
        EXPECT_FALSE(fxLayer->m_MainFXImage->gameObject()->activeSelf());
    }
    EXPECT_FLOAT_EQ(fxLayer->m_MainFXRect->localPosition().x, 0);
    // The last case left the rect at x 0, so the negative x can only come from this call.
    fxLayer->SetFX(1, 0, false, false, false, false);
    EXPECT_LT(fxLayer->m_MainFXRect->localPosition().x, 0);  // mirrored on the enemy's side
}

// The name announced does not carry the number of the move: the enemy's move 0 uses name 3, played
// as 4 + 3 = 7 for character 1, and the player's move 3 uses name 1.
TEST_F(FightFixture, EnemyAnnouncesEveryBlowThePlayerOnlyBigOnes) {
    Build(0);
    LuchadoresAnimation* p = fight->m_PlayerLuchador;
    LuchadoresAnimation* e = fight->m_EnemyLuchador;
    e->NumberReto(0);
    e->DoHit(nullptr, 3, 0, true);
    ASSERT_NE(e->m_LuchaFX->lastPlayed(), nullptr);
    EXPECT_EQ(e->m_LuchaFX->m_FXID, 3);
    EXPECT_EQ(e->m_LuchaFX->lastPlayed()->gameObject()->name(), "fx_move_eng_7");
    p->NumberReto(3);
    p->DoHit(nullptr, 3, 0, false);
    EXPECT_EQ(p->m_LuchaFX->lastPlayed(), nullptr);
    // This flag makes even a chain of 3 worth announcing. DoHit clears it, so it serves a single
    // blow.
    fight->m_RetoResolvedFX = true;
    p->DoHit(nullptr, 3, 0, false);
    ASSERT_NE(p->m_LuchaFX->lastPlayed(), nullptr);
    EXPECT_EQ(p->m_LuchaFX->lastPlayed()->gameObject()->name(), "fx_move_eng_1");
    EXPECT_FALSE(fight->m_RetoResolvedFX);
}

// Levels are absolute, not added up: 0.2 followed by 0.5 ends at 0.5. The bleed fill travels first
// while the main fill holds its old level, then the main fill takes the new one in a single step.
TEST_F(FightFixture, BleedBarReachesItsLevelThenTheMainFillJumps) {
    Build(0);
    HealthBar* bar = fight->m_PlayerHealth;
    fight->m_CurrentEnemyHealth_txt->text = "100";
    bar->DoHitOnBar(0.2f, true, false);
    Seconds(0.7f);
    ASSERT_NEAR(bar->m_HealthBarMain->fillAmount, 0.2f, 1e-5f);
    bar->DoHitOnBar(0.5f, true, false);
    EXPECT_NEAR(bar->m_BleedMultiplier, 1.4f, 1e-5f);
    int frames = 0;
    // The limit of 120 frames keeps a bar that never arrives from hanging the test.
    while (bar->m_UpdateBleedBar && frames < 120) {
        Frames(1);
        ++frames;
        // The frame that ends the bleed also moves the main fill, so the old level is checked only
        // while the bleed is still running.
        if (bar->m_UpdateBleedBar) {
            EXPECT_NEAR(bar->m_HealthBarMain->fillAmount, 0.2f, 1e-5f);
        }
    }
    // The bleed covers 0.5 - 0.2 = 0.3 at a rate of 1.4 per second, which takes about 0.21 s or 13
    // frames.
    EXPECT_NEAR(static_cast<float>(frames) / 60, 0.21f, 0.02f);
    EXPECT_NEAR(bar->m_HealthBarMain->fillAmount, 0.5f, 1e-5f);
    EXPECT_NEAR(bar->m_HealthBarBleed->fillAmount, 0.5f, 1e-5f);
    // Reset empties both fills on the next frame.
    bar->ResetBars();
    Frames(1);
    EXPECT_FLOAT_EQ(bar->m_HealthBarMain->fillAmount, 0);
    EXPECT_FLOAT_EQ(bar->m_HealthBarBleed->fillAmount, 0);
    EXPECT_FALSE(bar->m_UpdateMainBar || bar->m_UpdateBleedBar);
}

// Build sets character 0 against character 1, and each bar's sprite carries its own fighter's
// number.
TEST_F(FightFixture, BarsTakeTheirFightersColour) {
    Build(0);
    EXPECT_EQ(fight->m_PlayerHealth->m_HealthBarMain->sprite->name, "barra0");
    EXPECT_EQ(fight->m_EnemyHealth->m_HealthBarMain->sprite->name, "barra1");
    EXPECT_EQ(fight->m_RingImage->sprite()->name, "Place_0");
}

// At 60 frames a second the 0.4 s fill lasts 24 frames. Halfway, after 12, an easing-out curve
// gives 1 - 0.5 * 0.5 = 0.75, where a steady fill would show 0.5.
TEST_F(FightFixture, SegmentFillEasesOut) {
    Build(0);
    ImageFillAnim* s = combos->m_AngerAnimations[0];
    s->m_AnimationTime = 0.4f;
    s->Start();
    s->StartAnimation();
    Frames(12);
    EXPECT_NEAR(s->m_Image->fillAmount, 0.75f, 1e-3f);
    Frames(12);
    EXPECT_FLOAT_EQ(s->m_Image->fillAmount, 1);
    EXPECT_TRUE(s->HasBeenAnimated());
    // Emptied while filling: it starts again from empty and still ends full.
    s->StartAnimation();
    Frames(6);
    s->EmptyFill();
    EXPECT_FLOAT_EQ(s->m_Image->fillAmount, 0);
    // 30 frames are 0.5 s, enough for a whole new fill of 0.4 s after the restart from empty.
    Frames(30);
    EXPECT_FLOAT_EQ(s->m_Image->fillAmount, 1);
}

}  // namespace
}  // namespace fighttest
