#pragma once
#include <string>

namespace engine {
struct Scene;
}

namespace scenes {
// The first scene: the persistent managers and the start-up component.
void BuildInitializerScene(const engine::Scene& scene);
// The intermediate scene every change of scene passes through.
void BuildInterloadingScene(const engine::Scene& scene);
}  // namespace scenes
