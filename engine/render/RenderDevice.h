#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/render/RenderContext.h"

namespace engine {

// The one renderer textures live on. A platform installs its window's
// renderer; when none did (tests, benchmarks, headless runs) the first use
// makes a software renderer on an offscreen RGBA image of the screen's size,
// which needs no video driver.
class RenderDevice {
public:
    // Textures made for an older device are made again on first use.
    static unsigned generation();
    // The current native renderer (an SDL_Renderer*), creating the offscreen one if needed.
    static void* NativeRenderer();
    static bool IsOffscreen();

    // Renders one frame of the current scene offscreen at `width` x `height`
    // (the screen's size by default) and returns RGBA rows top to bottom.
    static bool RenderOffscreen(std::vector<std::uint8_t>& rgba, int& width, int& height, int targetWidth = 0,
                                int targetHeight = 0);
    // Renders one frame offscreen without reading it back (benchmarks).
    static bool DrawOffscreen(int targetWidth = 0, int targetHeight = 0);
    // The same, written as a PNG.
    static bool SaveScreenshot(const std::filesystem::path& png, int width = 0, int height = 0);
    static bool WritePng(const std::filesystem::path& png, const std::uint8_t* rgba, int width, int height);

    // Platform side: installs (or, with nullptr, removes) a window renderer.
    // The caller keeps ownership and destroys it after removing it.
    static void Install(void* nativeRenderer);
    // Frees the offscreen renderer (before SDL_Quit).
    static void Shutdown();
};

}  // namespace engine
