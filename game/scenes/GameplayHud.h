#pragma once

class HudManager;

namespace scenes {

struct GameplayBuild;

// The HUD's share of the match scene: the main layer's controls (round,
// score, pause, mute, coins, rewarded video, the four stock powerup buttons),
// the pause menu with the in-match store, the tutorial panels, the versus
// banner, the victory and game-over screens with their pop-up, the "no video"
// panel, the white flash and the carried powerup, all wired to `hud`.
// Built into `build.hudCanvas` and new canvases of its own.
void BuildHudObjects(GameplayBuild& build, HudManager* hud);

}  // namespace scenes
