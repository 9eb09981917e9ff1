#pragma once

// The scene names the flow loads by; the first scene's name is ours to pick.
namespace SceneNames {
extern const char* const kInitializer;
extern const char* const kInterloading;
extern const char* const kLoginScreen;
extern const char* const kTitleScreen;
extern const char* const kCampaignScreen;
extern const char* const kGameplay;
}  // namespace SceneNames
