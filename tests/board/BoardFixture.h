#pragma once
#include "game/board/LevelManager.h"
#include "game/scenes/GameplayScene.h"
#include "tests/support/MatchSceneFixture.h"

namespace boardtest {

using engine::Vector2;
using engine::Vector3;

// The board's share of the real match scene. Tests tune the scene data
// before Build().
class BoardFixture : public testsupport::MatchSceneFixture {
protected:
    BoardFixture() : MatchSceneFixture(7) {}

    void SetUp() override {
        MatchSceneFixture::SetUp();
        data.powerupEffects = false;
        data.destroyEffects = false;
        data.normalPowerupRate = 0;  // no random powerups unless a test wants them
    }

    // Builds the board; `start` runs the match start-up (the first frame).
    void Build(bool start = true) {
        scenes::BuildGameplayBoard(data);
        grid = ElementGrid::Instance();
        touch = TouchManager::Instance();
        level = LevelManager::Instance();
        if (start) Frames(1);
    }
    // Frames until the board is settled and every body has fallen asleep (at most `limit` seconds).
    bool Settle(float limit = 10) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            Frames(1);
            if (grid->IsSettled() && Resting()) return true;
        }
        return false;
    }

    scenes::GameplaySceneData data;
    LevelManager* level = nullptr;
};

}  // namespace boardtest
