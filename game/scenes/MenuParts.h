#pragma once
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
struct Sprite;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class GlobalResources;

// The pieces the menu screens (title, campaign map) are built of. Canvas
// values are base units; `anchor` is a point of the parent (0..1).
namespace scenes::menu {

// While one lives, Art draws on the scene's sprite tables first.
class ArtSource {
public:
    explicit ArtSource(const GlobalResources* resources);
    ~ArtSource();
    ArtSource(const ArtSource&) = delete;
    ArtSource& operator=(const ArtSource&) = delete;

private:
    const GlobalResources* m_Previous;
};

// The scene's sprite of that name, else the store interface's.
const engine::Sprite* Art(std::string_view name);
engine::GameObject* Anchored(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                             engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size);
// A picture that takes no presses: sliced when its sprite has a border, else keeping its aspect.
engine::ui::Image* Picture(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, std::string_view sprite);
engine::ui::Text* Outlined(engine::ui::Text* text);
// A round button on its own face sprite, with an optional icon, pivoted at its anchor.
engine::ui::Button* RoundButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                engine::Vector2 pos, float size, std::string_view face, std::string_view icon);

}  // namespace scenes::menu
