#pragma once
#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/ui/InputField.h"

namespace engine {
class Transform;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

// Builders shared by the onboarding, the log-in pop-up and the sandbox
// account dialog (canvas units of the 320 x 568 base canvas).
namespace accountui {

// A sprite of the login, UI, HUD or places atlas; nullptr when missing.
const engine::Sprite* Sprite(std::string_view name);
// Decodes together, before the first frame, the pages the sign-in screens
// draw: the login and UI atlases and the first world's arena.
void RequirePages();
// The same pages, decoded in the background ahead of the sign-in screen.
void PrefetchPages();
// storeui::Panel and storeui::TextButton with the sprites above.
engine::ui::Image* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                         std::string_view sprite, engine::Color color = engine::Color::white());
engine::ui::Button* TextButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                               engine::Vector2 size, std::string_view sprite, const std::string& caption, int fontSize);

// A text entry on a sliced field sprite, with a placeholder in grey.
engine::ui::InputField* Field(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                              engine::Vector2 size, const std::string& placeholder,
                              engine::ui::InputField::ContentType type, int characterLimit);

// The text of a key in the selected language, `fallback` when missing.
std::string Tr(std::string_view key, std::string_view fallback);

}  // namespace accountui
