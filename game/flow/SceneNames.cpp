#include "game/flow/SceneNames.h"

namespace SceneNames {
const char* const kInitializer = "Initializer";
const char* const kInterloading = "Interloading";
const char* const kLoginScreen = "LoginScreen";
const char* const kTitleScreen = "TitleScreen";
const char* const kCampaignScreen = "CampaignScreen";
const char* const kGameplay = "Gameplay";
}  // namespace SceneNames
