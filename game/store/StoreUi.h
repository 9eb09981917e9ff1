#pragma once
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

// Small builders for the store's and the adverts' screens (canvas units of
// the 320 x 568 base canvas).
namespace storeui {

// A sprite of the generated UI and HUD atlases; nullptr when the art is
// missing (the image then draws its plain colour).
const engine::Sprite* Sprite(std::string_view name);

// The text of a key in the selected language; `fallback` when the key or
// the texts are missing.
std::string Tr(std::string_view key, int idx, std::string_view fallback, bool useSuffixes = false);
// The selected language: 0 English, 1 Spanish, 2 French.
int Language();

engine::ui::RectTransform* Rect(engine::GameObject* go);
// A UI object of `size` centred at `pos` from the parent's centre.
engine::GameObject* Node(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size);
engine::ui::Image* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                         std::string_view sprite, engine::Color color = engine::Color::white());
engine::ui::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                        const std::string& text, int fontSize, engine::Color color = engine::Color::white());
// A button with a sliced sprite background and a centred caption (may be empty).
engine::ui::Button* TextButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                               engine::Vector2 size, std::string_view sprite, const std::string& caption,
                               int fontSize = 14);
// Shows the same text on a label and its drop shadow; either may be missing.
void SetShadowedText(engine::ui::Text* text, engine::ui::Text* shadow, const std::string& value);
// A full-screen image that takes every press (what lies below gets none).
engine::ui::Image* Blocker(const std::string& name, engine::Transform* parent, engine::Color color);

inline constexpr engine::Color kInk{0.14f, 0.08f, 0.18f, 1};
inline constexpr engine::Color kSoftInk{0.30f, 0.20f, 0.36f, 1};  // notes and captions
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.25f, 1};

}  // namespace storeui
