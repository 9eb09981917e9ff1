#pragma once

namespace scenes {
// Registers every scene of the game with the engine's scene manager.
void RegisterAllScenes();
}  // namespace scenes
