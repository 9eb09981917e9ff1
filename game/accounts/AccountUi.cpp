#include "game/accounts/AccountUi.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TexturePages.h"
#include "engine/ui/UI.h"
#include "game/flow/SceneNames.h"
#include "game/store/StoreUi.h"

namespace accountui {

namespace {

std::vector<engine::TexturePtr> Pages() {
    std::vector<engine::TexturePtr> pages;
    for (const auto& [file, world] : {std::pair{"atlas/login.json", -1}, {"atlas/ui.json", -1}, {"atlas/places.json", 0}})
        if (const engine::SpriteAtlasPtr atlas = engine::SpriteAtlas::LoadCached(file)) {
            const auto own = atlas->PagesFor(world);
            pages.insert(pages.end(), own.begin(), own.end());
        }
    return pages;
}

}  // namespace

void RequirePages() { engine::TexturePages::Require(Pages()); }

void PrefetchPages() { engine::TexturePages::Prefetch(Pages(), SceneNames::kLoginScreen); }

const engine::Sprite* Sprite(std::string_view name) {
    static engine::SpriteAtlasPtr login = engine::SpriteAtlas::LoadCached("atlas/login.json");
    static engine::SpriteAtlasPtr places = engine::SpriteAtlas::LoadCached("atlas/places.json");
    for (const auto* atlas : {&login, &places})
        if (*atlas)
            if (const engine::Sprite* s = (*atlas)->Find(name)) return s;
    return storeui::Sprite(name);
}

engine::ui::Image* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                         std::string_view sprite, engine::Color color) {
    engine::ui::Image* img = storeui::Panel(name, parent, pos, size, "", color);
    img->sprite = Sprite(sprite);
    if (img->sprite && img->sprite->hasBorder()) img->type = engine::ui::Image::Type::Sliced;
    return img;
}

engine::ui::Button* TextButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                               engine::Vector2 size, std::string_view sprite, const std::string& caption, int fontSize) {
    engine::ui::Image* bg = Panel(name, parent, pos, size, sprite);
    auto* button = bg->gameObject()->AddComponent<engine::ui::Button>();
    if (!caption.empty()) {
        engine::ui::Text* t = storeui::Label("Text", bg->transform(), {0, 1}, size, caption, fontSize);
        t->gameObject()->AddComponent<engine::ui::Outline>()->effectColor = storeui::kInk;
    }
    return button;
}

engine::ui::InputField* Field(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                              engine::Vector2 size, const std::string& placeholder,
                              engine::ui::InputField::ContentType type, int characterLimit) {
    engine::ui::Image* bg = Panel(name, parent, pos, size, "login_field");
    auto* field = bg->gameObject()->AddComponent<engine::ui::InputField>();
    field->contentType = type;
    field->characterLimit = characterLimit;
    engine::ui::Text* hint = storeui::Label("Placeholder", bg->transform(), {0, 0}, {size.x - 20, size.y}, placeholder,
                                            16, {0.45f, 0.38f, 0.5f, 0.8f});
    engine::ui::Text* text = storeui::Label("Text", bg->transform(), {0, 0}, {size.x - 20, size.y}, "", 18, storeui::kInk);
    field->placeholder = hint;
    field->textComponent = text;
    field->targetGraphic = bg;
    return field;
}

std::string Tr(std::string_view key, std::string_view fallback) { return storeui::Tr(key, 0, fallback); }

}  // namespace accountui
