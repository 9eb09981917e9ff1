#include "game/store/StoreUi.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/foundation/LanguageManager.h"

namespace storeui {

const engine::Sprite* Sprite(std::string_view name) {
    if (name.empty()) return nullptr;
    static engine::SpriteAtlasPtr ui = engine::SpriteAtlas::LoadCached("atlas/ui.json");
    static engine::SpriteAtlasPtr hud = engine::SpriteAtlas::LoadCached("atlas/hud.json");
    static engine::SpriteAtlasPtr board = engine::SpriteAtlas::LoadCached("atlas/board.json");
    for (const auto* atlas : {&ui, &hud, &board})
        if (*atlas)
            if (const engine::Sprite* s = (*atlas)->Find(name)) return s;
    return nullptr;
}

std::string Tr(std::string_view key, int idx, std::string_view fallback, bool useSuffixes) {
    if (!LanguageManager::IsAlive()) return std::string(fallback);
    std::string t = LanguageManager::Instance()->GetText(key, idx, useSuffixes);
    if (t.empty() || t.rfind("E: ", 0) == 0 || t.rfind(LanguageErrors::UnknownKeyPrefix, 0) == 0)
        return std::string(fallback);
    return t;
}

int Language() {
    if (!LanguageManager::IsAlive()) return 0;
    auto lang = static_cast<int>(LanguageManager::Instance()->SelectedLang);
    return lang >= 0 && lang <= 2 ? lang : 0;
}

engine::ui::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::ui::RectTransform*>(go->transform()); }

engine::GameObject* Node(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    Rect(go)->SetSizeDelta(size);
    Rect(go)->SetAnchoredPosition(pos);
    return go;
}

engine::ui::Image* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                         std::string_view sprite, engine::Color color) {
    auto* img = Node(name, parent, pos, size)->AddComponent<engine::ui::Image>();
    img->sprite = Sprite(sprite);
    if (img->sprite && img->sprite->hasBorder()) img->type = engine::ui::Image::Type::Sliced;
    img->color = color;
    return img;
}

void SetShadowedText(engine::ui::Text* text, engine::ui::Text* shadow, const std::string& value) {
    if (text) text->text = value;
    if (shadow) shadow->text = value;
}

engine::ui::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                        const std::string& text, int fontSize, engine::Color color) {
    auto* t = Node(name, parent, pos, size)->AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = engine::ui::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

engine::ui::Button* TextButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                               engine::Vector2 size, std::string_view sprite, const std::string& caption,
                               int fontSize) {
    engine::ui::Image* bg = Panel(name, parent, pos, size, sprite);
    auto* button = bg->gameObject()->AddComponent<engine::ui::Button>();
    if (!caption.empty()) {
        engine::ui::Text* t = Label("Text", bg->transform(), {0, 1}, size, caption, fontSize);
        t->gameObject()->AddComponent<engine::ui::Outline>()->effectColor = kInk;
    }
    return button;
}

engine::ui::Image* Blocker(const std::string& name, engine::Transform* parent, engine::Color color) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    Rect(go)->Stretch();
    auto* img = go->AddComponent<engine::ui::Image>();
    img->color = color;
    return img;
}

}  // namespace storeui
