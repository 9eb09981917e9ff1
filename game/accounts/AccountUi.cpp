#include "game/accounts/AccountUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/store/StoreUi.h"

namespace accountui {

engine::ui::InputField* Field(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                              engine::Vector2 size, const std::string& placeholder,
                              engine::ui::InputField::ContentType type, int characterLimit) {
    engine::ui::Image* bg = storeui::Panel(name, parent, pos, size, "login_field");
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
