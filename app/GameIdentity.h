#pragma once
#include "engine/core/AppIdentity.h"

namespace app {

// The game's names for the engine: window title, data folder, environment
// prefix and fonts.
engine::AppIdentity GameIdentity();

}  // namespace app
