#pragma once

namespace engine {
struct Scene;
}

namespace scenes {
// The title screen: registered as "TitleScreen".
void BuildTitleScene(const engine::Scene& scene);
}  // namespace scenes
