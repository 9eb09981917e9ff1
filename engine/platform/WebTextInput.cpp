#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/Input.h"
#include "engine/platform/Platform.h"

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

// key: 0 Backspace, 1 Return.
EMSCRIPTEN_KEEPALIVE void lucha_text_key(int key, int down) {
    if (!engine::TextInput::IsActive()) return;
    engine::Input::QueueKey(key == 1 ? engine::KeyCode::Return : engine::KeyCode::Backspace, down != 0);
}

}
#endif
