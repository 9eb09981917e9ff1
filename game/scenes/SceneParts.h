#pragma once
#include <string>

#include "engine/math/Vector.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
class LoadingDimmer;

// Pieces most scenes are made of.
namespace scenes {
// The scene's world camera, named "Main Camera".
engine::Camera* AddMainCamera(engine::Color background, float orthographicSize = 5);
// The full-screen fade layer on top of everything, with its dimmer panel.
LoadingDimmer* AddLoadingDimmer();
}  // namespace scenes
