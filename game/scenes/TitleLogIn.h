#pragma once

namespace engine {
struct Scene;
}

namespace scenes {
// PLACEHOLDER title screen until the real one lands: the labelled stand-in
// with the account log-in button ("TitleLogIn/LogInButton") and pop-up.
void BuildTitlePlaceholderWithLogIn(const engine::Scene& scene);
}  // namespace scenes
