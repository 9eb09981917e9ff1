#pragma once

namespace engine {
struct Scene;
}

namespace scenes {
// "LoginScreen": the first-run onboarding (age, location, name and sign-in
// choices), the sign-in dimmer and error pop-up, and the connection problem
// choice of a returning player.
void BuildLoginScene(const engine::Scene& scene);
}  // namespace scenes
