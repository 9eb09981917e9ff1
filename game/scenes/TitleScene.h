#pragma once

namespace engine {
struct Scene;
}

namespace scenes {
// The title screen: registered as "TitleScreen".
void BuildTitleScene(const engine::Scene& scene);
// Starts decoding what the title draws, for a start that leads there.
void PrefetchTitlePages();
}  // namespace scenes
