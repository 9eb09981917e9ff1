/* The bench's floor: the least a page of this kind does before its first
   frame (bare SDL2 on WebGL and an OpenAL context, one presented frame),
   built with the same toolchain, libraries and threads as the game. */
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <emscripten.h>

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : NULL;
    if (!renderer) return 1;
    ALCdevice* device = alcOpenDevice(NULL);
    ALCcontext* context = device ? alcCreateContext(device, NULL) : NULL;
    if (context) alcMakeContextCurrent(context);
    SDL_SetRenderDrawColor(renderer, 40, 20, 80, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    EM_ASM({ window.floorFrame = performance.now(); });
    return 0;
}
