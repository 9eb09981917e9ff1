// The browser build has its own (WebTextInput.cpp).
#ifndef __EMSCRIPTEN__
#include <SDL.h>

#include "engine/platform/Platform.h"

namespace engine {
namespace {
bool g_Active = false;
}

void TextInput::Start() {
    g_Active = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void TextInput::Stop() {
    g_Active = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

bool TextInput::IsActive() { return g_Active; }

}  // namespace engine
#endif
