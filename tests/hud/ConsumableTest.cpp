// The stock powerup buttons and their drag to the board, through the pointer.
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/ConsumablePowerupElement.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

class Consumables : public HudScene {
protected:
    void SetUp() override {
        HudScene::SetUp();
        Build(1);
        ASSERT_TRUE(PlayerTurn());
    }
    void Restock(int type, int n) {
        SetStock(type, n);
        consumables->InitializeButtons();
    }
    bool SameColour(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
};

TEST_F(Consumables, ADropOnAnElementSpendsOneUnitAndFiresThePowerup) {
    Restock(1, 2);
    ConsumablePowerupButton* b = Button(1);
    EXPECT_EQ(b->m_ShowStock->text, "2");
    DragStock(1, Screen({3, 3}));
    EXPECT_FALSE(consumables->m_IsDragging);
    EXPECT_FALSE(consumables->m_Consumable->m_IsActive);
    EXPECT_EQ(Stock(1), 1);
    EXPECT_EQ(b->m_Stock, 1);
    EXPECT_EQ(b->m_ShowStock->text, "1");
    EXPECT_FALSE(touch->m_IsActive);  // the powerup's chain is being resolved
    ASSERT_TRUE(PlayerTurn(30));
}

TEST_F(Consumables, ADropOutsideTheBoardOrWhileInputIsBlockedSpendsNothing) {
    Restock(0, 2);
    // Over the ring, far from any element.
    DragStock(0, {270, 700});
    EXPECT_FALSE(consumables->m_IsDragging);
    EXPECT_EQ(Stock(0), 2);
    EXPECT_EQ(Button(0)->m_Stock, 2);
    EXPECT_TRUE(touch->m_IsActive);
    // Back on the button itself.
    DragStock(0, Centre(Button(0)));
    EXPECT_EQ(Stock(0), 2);

    touch->m_IsActive = false;
    DragStock(0, Screen({3, 3}));
    EXPECT_FALSE(consumables->m_IsDragging);
    EXPECT_EQ(Stock(0), 2);
    touch->m_IsActive = true;

    // Paused (Escape) while carrying it: the release on an element places nothing.
    const Vector2 to = Screen({3, 3});
    engine::Input::QueuePointer(true, Centre(Button(0)));
    Frames(1);
    ASSERT_TRUE(consumables->m_IsDragging);
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    engine::Input::QueuePointerMove(to);
    Frames(1);
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    ASSERT_TRUE(hud->IsPaused());
    engine::Input::QueuePointer(false, to);
    Frames(2);
    EXPECT_FALSE(consumables->m_IsDragging);
    EXPECT_EQ(Stock(0), 2);
    EXPECT_EQ(Button(0)->m_Stock, 2);
}

TEST_F(Consumables, TheCarriedPictureFollowsThePointer) {
    Restock(2, 1);
    const Vector2 from = Centre(Button(2));
    engine::Input::QueuePointer(true, from);
    Frames(1);
    ASSERT_TRUE(consumables->m_IsDragging);
    EXPECT_EQ(consumables->m_CurrentDrag, 2);
    engine::Input::QueuePointerMove({200, 500});
    Frames(2);
    const ConsumablePowerupElement* carried = consumables->m_Consumable;
    EXPECT_TRUE(carried->m_IsActive);
    EXPECT_TRUE(carried->m_SpriteRenderer->enabled());
    EXPECT_NEAR(carried->m_Transform->position().x, 200, 0.5f);
    EXPECT_NEAR(carried->m_Transform->position().y, 500, 0.5f);
    ASSERT_NE(carried->m_SpriteRenderer->sprite, nullptr);
    EXPECT_EQ(carried->m_SpriteRenderer->sprite->name.rfind("powerup_cross_plive", 0), 0u);
    engine::Input::QueuePointer(false, {200, 500});
    Frames(1);
    EXPECT_FALSE(carried->m_SpriteRenderer->enabled());
}

TEST_F(Consumables, TheLastUnitTintsTheButtonEmptyAndTheNextPressOpensTheStore) {
    Restock(3, 1);
    ConsumablePowerupButton* b = Button(3);
    EXPECT_TRUE(SameColour(b->m_ButtonBackground->color, b->m_ColorStocked));
    DragStock(3, Screen({2, 2}));
    EXPECT_EQ(Stock(3), 0);
    EXPECT_TRUE(SameColour(b->m_ButtonBackground->color, b->m_ColorNoStock));
    EXPECT_TRUE(SameColour(b->m_ButtonIcon->color, b->m_ColorNoStock));
    ASSERT_TRUE(PlayerTurn(30));

    Tap(Centre(b));
    EXPECT_FALSE(consumables->m_IsDragging);
    EXPECT_TRUE(hud->IsStoreOpen());
    EXPECT_TRUE(LevelManager::Instance()->m_Paused);
    EXPECT_FALSE(touch->m_IsActive);
}

TEST_F(Consumables, ALockedTypeShowsTheLockAndAnEmptyCountTintedAsStocked) {
    Restock(2, -1);
    ConsumablePowerupButton* b = Button(2);
    EXPECT_FALSE(b->m_IsUnlocked);
    EXPECT_EQ(b->m_ButtonIcon->sprite, b->m_IconWhenLocked);
    ASSERT_NE(b->m_IconWhenLocked, nullptr);
    EXPECT_EQ(b->m_ShowStock->text, "");
    EXPECT_TRUE(SameColour(b->m_ButtonBackground->color, b->m_ColorStocked));
    // Its press opens the store.
    Tap(Centre(b));
    EXPECT_TRUE(hud->IsStoreOpen());
}

TEST_F(Consumables, AnUnlockedIconStepsThroughItsFrames) {
    Restock(0, 1);
    ConsumablePowerupButton* b = Button(0);
    const engine::Sprite* first = b->m_ButtonIcon->sprite;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name.rfind("powerup_horizontal_pidle", 0), 0u);
    bool changed = false;
    for (int i = 0; i < 120 && !changed; ++i) {
        Frames(1);
        changed = b->m_ButtonIcon->sprite != first;
    }
    EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace hudtest
