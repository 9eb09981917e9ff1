#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

// Text entry in the page: an input field asks for text, the page focuses a
// hidden <input> (so a phone shows its own keyboard) and hands what is typed
// there to the engine; its keys never reach SDL, so nothing arrives twice.
namespace engine {
namespace {
bool g_Active = false;
}

void TextInput::Start() {
    g_Active = true;
    EM_ASM({ if (Module.luchaTextInput) Module.luchaTextInput(true); });
}

void TextInput::Stop() {
    g_Active = false;
    EM_ASM({ if (Module.luchaTextInput) Module.luchaTextInput(false); });
}

bool TextInput::IsActive() { return g_Active; }

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void lucha_text_typed(const char* utf8) {
    if (engine::TextInput::IsActive() && utf8) engine::Input::QueueText(utf8);
}

// Whether a press at this point (driver screen pixels, origin top-left) lands
// on an input field that would take it, or text is being asked for already.
// The page calls it from its touchend handler: a phone opens its keyboard
// only for a focus() made inside the gesture, and the press itself reaches
// the game a frame later. The same hit test as a press: the top graphic,
// then the nearest enabled Selectable above it.
EMSCRIPTEN_KEEPALIVE int lucha_text_field_at(float x, float y) {
    if (engine::TextInput::IsActive()) return 1;
    engine::ui::UISystem* ui = engine::ui::UISystem::Current();
    if (!ui) return 0;
    const engine::ui::RaycastResult hit = ui->RaycastTop({x, static_cast<float>(engine::Screen::height()) - y});
    if (!hit.graphic) return 0;
    for (engine::Transform* t = hit.graphic->transform(); t; t = t->parent()) {
        auto* s = t->gameObject()->GetComponent<engine::ui::Selectable>();
        if (!s || !s->enabled()) continue;
        auto* field = dynamic_cast<engine::ui::InputField*>(s);
        return field && field->IsInteractable() ? 1 : 0;
    }
    return 0;
}

// key: 0 Backspace, 1 Return.
EMSCRIPTEN_KEEPALIVE void lucha_text_key(int key, int down) {
    if (!engine::TextInput::IsActive()) return;
    engine::Input::QueueKey(key == 1 ? engine::KeyCode::Return : engine::KeyCode::Backspace, down != 0);
}

}
#endif
