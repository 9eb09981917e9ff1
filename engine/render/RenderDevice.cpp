/*
 * Keeps track of which SDL renderer is current and draws whole frames into images. An installed
 * window renderer takes precedence; otherwise a software renderer is made on demand and replaced
 * when another size is asked for. Changes of renderer raise a generation counter, by which
 * textures can tell that they belong to an older one. DrawScene picks the target and runs
 * RenderSystem, leaving the image as the current target, so its callers must finish with the image
 * and then switch an installed renderer back to its window.
 */
#include "engine/render/RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// The installed renderer is only borrowed, while the offscreen renderer, its surface and the
// capture texture are made and freed here. captureW and captureH hold the size last requested for
// the capture texture.
struct DeviceState {
    SDL_Renderer* installed = nullptr;
    SDL_Renderer* offscreen = nullptr;
    SDL_Surface* offscreenSurface = nullptr;
    SDL_Texture* captureTarget = nullptr;  // on the installed renderer
    int captureW = 0, captureH = 0;
    unsigned generation = 1;
    RenderContext context;
};

// Never destroyed: textures held by statics may outlive every other object
// and still ask which device is current.
DeviceState& D() {
    static DeviceState* s = new DeviceState;
    return *s;
}

// The renderer draws into the surface, so it must go first. The generation rises because the
// textures made on it are gone.
void DestroyOffscreen() {
    DeviceState& d = D();
    if (d.offscreen) {
        SDL_DestroyRenderer(d.offscreen);  // takes its textures with it
        d.offscreen = nullptr;
        ++d.generation;
    }
    if (d.offscreenSurface) {
        SDL_FreeSurface(d.offscreenSurface);
        d.offscreenSurface = nullptr;
    }
}

// A size that is not positive means the screen's, or 540 x 960 while the screen has none. A
// renderer of the same size is reused; another size destroys it together with its textures. On
// failure the result is null and nothing half-made is kept.
SDL_Renderer* EnsureOffscreen(int w, int h) {
    DeviceState& d = D();
    if (w <= 0 || h <= 0) {
        w = Screen::width() > 0 ? Screen::width() : 540;
        h = Screen::height() > 0 ? Screen::height() : 960;
    }
    if (d.offscreen && d.offscreenSurface->w == w && d.offscreenSurface->h == h) return d.offscreen;
    DestroyOffscreen();
    d.offscreenSurface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!d.offscreenSurface) {
        Log::Error(std::string("Offscreen image could not be made: ") + SDL_GetError());
        return nullptr;
    }
    d.offscreen = SDL_CreateSoftwareRenderer(d.offscreenSurface);
    if (!d.offscreen) {
        Log::Error(std::string("Software renderer could not be made: ") + SDL_GetError());
        SDL_FreeSurface(d.offscreenSurface);
        d.offscreenSurface = nullptr;
        return nullptr;
    }
    ++d.generation;
    return d.offscreen;
}

}  // namespace

unsigned RenderDevice::generation() { return D().generation; }

// An existing offscreen renderer is returned at whatever size it has; one is created only when
// there is neither. The result is null if that creation fails.
void* RenderDevice::NativeRenderer() {
    DeviceState& d = D();
    if (d.installed) return d.installed;
    if (d.offscreen) return d.offscreen;
    return EnsureOffscreen(0, 0);
}

bool RenderDevice::IsOffscreen() { return D().installed == nullptr; }

void RenderDevice::Install(void* nativeRenderer) {
    DeviceState& d = D();
    if (d.captureTarget) {
        // The capture texture lives on the outgoing renderer, so the platform must call this
        // before destroying that renderer.
        if (d.installed) SDL_DestroyTexture(d.captureTarget);
        d.captureTarget = nullptr;
    }
    d.installed = static_cast<SDL_Renderer*>(nativeRenderer);
    DestroyOffscreen();
    ++d.generation;
}

void RenderDevice::Shutdown() {
    DeviceState& d = D();
    // The installed renderer itself is left to its owner, but it must still exist here for its
    // capture texture to be destroyed.
    if (d.captureTarget && d.installed) SDL_DestroyTexture(d.captureTarget);
    d.captureTarget = nullptr;
    DestroyOffscreen();
    ++d.generation;
}

namespace {

// Binds a target of the given size and draws the scene into it; returns the
// renderer, still targeting the image, or nullptr.
SDL_Renderer* DrawScene(int& targetWidth, int& targetHeight) {
    DeviceState& d = D();
    // The size chosen here goes back through the references, because the callers use it for
    // buffers and results.
    if (targetWidth <= 0 || targetHeight <= 0) {
        targetWidth = Screen::width();
        targetHeight = Screen::height();
    }
    // The cap also keeps byte counts within an int: 16384 x 16384 x 4 is 2^30.
    if (targetWidth <= 0 || targetHeight <= 0 || targetWidth > 16384 || targetHeight > 16384) {
        Log::Error("Offscreen render refused: bad size");
        return nullptr;
    }
    SDL_Renderer* r = nullptr;
    if (d.installed) {
        // A target texture on the window's renderer, so textures need no copy.
        r = d.installed;
        // The texture is kept between frames of equal size. After a failed creation it is null, so
        // the next call tries again even though the size was recorded.
        if (!d.captureTarget || d.captureW != targetWidth || d.captureH != targetHeight) {
            if (d.captureTarget) SDL_DestroyTexture(d.captureTarget);
            d.captureTarget = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, targetWidth,
                                                targetHeight);
            d.captureW = targetWidth;
            d.captureH = targetHeight;
            if (!d.captureTarget) {
                Log::Error(std::string("Offscreen target could not be made: ") + SDL_GetError());
                return nullptr;
            }
        }
        SDL_SetRenderTarget(r, d.captureTarget);
    } else {
        r = EnsureOffscreen(targetWidth, targetHeight);
        if (!r) return nullptr;
        SDL_RenderSetViewport(r, nullptr);
    }
    // The target is selected first, so that the clip reset in Bind and the drawing after it apply
    // to the image.
    d.context.Bind(r, targetWidth, targetHeight);
    RenderSystem::Render(d.context);
    d.context.Unbind();
    return r;
}

}  // namespace

bool RenderDevice::DrawOffscreen(int targetWidth, int targetHeight) {
    SDL_Renderer* r = DrawScene(targetWidth, targetHeight);
    if (!r) return false;
    // SDL may queue draw calls; flushing makes it carry them out even though nobody reads the
    // image.
    SDL_RenderFlush(r);
    if (D().installed) SDL_SetRenderTarget(r, nullptr);
    return true;
}

bool RenderDevice::RenderOffscreen(std::vector<std::uint8_t>& rgba, int& width, int& height, int targetWidth,
                                   int targetHeight) {
    SDL_Renderer* r = DrawScene(targetWidth, targetHeight);
    if (!r) return false;
    rgba.resize(static_cast<size_t>(targetWidth) * targetHeight * 4);
    // SDL reads from the current target, so this must happen before the window is made the target
    // again.
    const int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), targetWidth * 4);
    // Done before the result is checked, so a failed read does not leave the window renderer
    // drawing into the image.
    if (D().installed) SDL_SetRenderTarget(r, nullptr);
    if (rc != 0) {
        Log::Error(std::string("Reading the offscreen image failed: ") + SDL_GetError());
        return false;
    }
    width = targetWidth;
    height = targetHeight;
    return true;
}

bool RenderDevice::WritePng(const std::filesystem::path& png, const std::uint8_t* rgba, int width, int height) {
    // The surface uses the caller's pixels in place, and freeing it leaves them alone. The cast
    // only satisfies SDL's signature, as saving just reads them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error(std::string("Screenshot surface could not be made: ") + SDL_GetError());
        return false;
    }
    std::error_code ec;
    // An error here is not reported by itself; if the folder is still missing, the save below
    // fails and logs it.
    if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
    const int rc = IMG_SavePNG(s, png.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("Screenshot could not be written to " + png.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

bool RenderDevice::SaveScreenshot(const std::filesystem::path& png, int width, int height) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    // w and h receive the size really drawn, which differs from the arguments when those are 0.
    if (!RenderOffscreen(pixels, w, h, width, height)) return false;
    return WritePng(png, pixels.data(), w, h);
}

}  // namespace engine
