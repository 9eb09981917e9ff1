#include "game/scenes/MenuParts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/presentation/GlobalResources.h"
#include "game/store/StoreUi.h"

namespace scenes::menu {

namespace {
const GlobalResources* g_Resources = nullptr;
}

ArtSource::ArtSource(const GlobalResources* resources) : m_Previous(g_Resources) { g_Resources = resources; }
ArtSource::~ArtSource() { g_Resources = m_Previous; }

const engine::Sprite* Art(std::string_view name) {
    // The tables answer a missing name with their empty sprite.
    const engine::Sprite* s = g_Resources ? g_Resources->GetSprite(name) : nullptr;
    return s && s != g_Resources->m_ElementsEmpty ? s : storeui::Sprite(name);
}

engine::GameObject* Anchored(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                             engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    engine::ui::RectTransform* rt = storeui::Rect(go);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

engine::ui::Image* Picture(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, std::string_view sprite) {
    engine::GameObject* go = Anchored(name, parent, anchor, {0.5f, 0.5f}, pos, size);
    auto* img = go->AddComponent<engine::ui::Image>();
    img->sprite = Art(sprite);
    if (img->sprite && img->sprite->hasBorder()) img->type = engine::ui::Image::Type::Sliced;
    else img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

engine::ui::Text* Outlined(engine::ui::Text* text) {
    text->gameObject()->AddComponent<engine::ui::Outline>()->effectColor = storeui::kInk;
    return text;
}

engine::ui::Button* RoundButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                engine::Vector2 pos, float size, std::string_view face, std::string_view icon) {
    engine::GameObject* go = Anchored(name, parent, anchor, anchor, pos, {size, size});
    auto* bg = go->AddComponent<engine::ui::Image>();
    bg->sprite = Art(face);
    bg->preserveAspect = true;
    auto* button = go->AddComponent<engine::ui::Button>();
    button->targetGraphic = bg;
    if (!icon.empty()) Picture("Icon", go->transform(), {0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f}, icon);
    return button;
}

}  // namespace scenes::menu
