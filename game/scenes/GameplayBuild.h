#pragma once

namespace engine {
class GameObject;
class Camera;
struct Scene;
}  // namespace engine

namespace scenes {

// What the match scene's builders hand each other while the scene is built.
// The board's builder makes the scene root, camera and canvases, then asks the
// fight's builder for the fighters, bars, counters and the HUD seam, then wires
// the board.
struct GameplayBuild {
    engine::GameObject* root = nullptr;       // parent of every world object of the match
    engine::Camera* camera = nullptr;         // the main (world) camera
    engine::GameObject* worldRoot = nullptr;  // world-space objects: fighters stand here, above the board
    engine::GameObject* boardRoot = nullptr;  // the board container (floor, walls, elements, lines)
    engine::GameObject* hudCanvas = nullptr;  // screen-space canvas (base 320 x 568) for bars, counters, HUD
    engine::GameObject* fxRoot = nullptr;     // parent of particle effects and their anchors
};

// The match scene: registered as "Gameplay".
void BuildGameplayScene(const engine::Scene& scene);
// The fight's share: fighters, health bars, combo counters, anger meter,
// FightManager, HUDCombosManager and the HUD seam.
void BuildFightObjects(GameplayBuild& build);

}  // namespace scenes
