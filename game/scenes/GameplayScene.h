#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "game/scenes/GameplayBuild.h"

namespace scenes {

// The match scene's data, in one place (see docs/board.md).
struct GameplaySceneData {
    // Render layer of the board's sprites, drawn by the board camera only.
    static constexpr int kBoardLayer = 8;

    // Grid and budget.
    int columns = 7;
    int rows = 7;
    int turns = 99;                             // never lowered during a match
    std::vector<int> elementsToPass{0, 1, 2, 3};
    // Pools: one element per cell (a destroyed element is the one re-placed),
    // and enough lines for the longest challenge chain (29 elements need 28).
    int poolSize = 49;
    int lines = 30;
    // Physics: default gravity (9.81 down), box colliders a little smaller
    // than the 0.55 cell so neighbouring columns never rub; a settled stack
    // rises about 0.515 per row.
    float gravityScale = 1;
    engine::Vector2 colliderSize{0.5f, 0.5f};
    float friction = 0;
    float rowPitch = 0.515f;  // settled height of one row, for the backdrop and centre point
    float initialDropY = 6.5f;
    // Powerups.
    int maxPowerups = 3;
    float normalPowerupRate = 0.01f;
    float highPowerupRate = 0.05f;
    std::vector<engine::Vector2> forcedElements{{1, 3}, {2, 3}, {3, 3}, {3, 2}, {4, 1}};
    bool element21IsPowerup = false;
    int element21PowerupType = -1;
    bool powerupEffects = true;
    // Copies of each powerup type's idle effect and burst made with the
    // scene, shared by the elements; the board makes more if it ever needs
    // more at once.
    int powerupIdleCopies = 3;
    int powerupBurstCopies = 2;
    bool destroyEffects = true;
    // Copies of each colour's destroy effect made with the scene, shared the
    // same way: a chain and the sweeps it sets off rarely take more of one
    // colour at once.
    int destroyCopies = 12;
    // Placement: floor top at world y -4.3, the board band of the screen up to -0.45.
    engine::Vector3 boardPosition{0, -4.3f, 0};
    float boardViewTopY = -0.45f;
    float orthographicSize = 5;
    engine::Color background{0.10f, 0.07f, 0.18f, 1};
    engine::Color backdrop{0.05f, 0.03f, 0.10f, 0.55f};
};

const GameplaySceneData& DefaultGameplaySceneData();

// The board's share of the scene (everything but the fight's objects).
GameplayBuild BuildGameplayBoard(const GameplaySceneData& data);

}  // namespace scenes
