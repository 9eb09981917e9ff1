#pragma once
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
}
class SettingsMenu;
namespace Zanel::Auth {
class LogInPopup;
}

namespace scenes {

// The settings panel under `parent` (a canvas of the 320 x 568 base
// canvas), hidden: "<parent>/SettingsPanel/Card/..." with Music, Effects
// (sliders), Language{0..2}, Link, Tutorial, Credits, Close, and the credits
// card ".../SettingsPanel/Credits/Card/Close". The scene wires the menu's
// hooks (link, language) after.
SettingsMenu* BuildSettingsPanel(engine::Transform* parent);

// The gear that opens the panel: round, `size` base units, pivoted at its
// anchor (a point of the parent, 0..1), `pos` from there.
engine::ui::Button* BuildSettingsButton(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                                        float size, SettingsMenu* menu);

// For a screen without the title's log-in pop-up: builds one under
// `canvas` and lets a signed-in guest open it from the panel.
// Answers the pop-up, for Escape.
Zanel::Auth::LogInPopup* WireGuestLink(SettingsMenu* menu, engine::Transform* canvas);

// Escape on a log-in pop-up: closes its error, else the pop-up. False when neither shows.
bool ClosePopup(Zanel::Auth::LogInPopup* popup);

// Stores the language and loads `scene` again, so every label is fetched anew.
void ChangeLanguageAndReload(int id, const char* scene);

}  // namespace scenes
