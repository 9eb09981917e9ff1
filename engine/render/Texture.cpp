#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {
constexpr int kMaxSide = 16384;
}

TexturePtr Texture::FromRGBA(int width, int height, const std::uint8_t* rgba, std::string name) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgba) {
        Log::Error("Texture refused: bad size or no pixels" + (name.empty() ? std::string() : " (" + name + ")"));
        return nullptr;
    }
    TexturePtr t(new Texture());
    t->m_Name = std::move(name);
    t->SetPixels(width, height, rgba);
    return t;
}

TexturePtr Texture::Load(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        Log::Error("Texture could not be loaded: " + path.string() + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("Texture could not be converted: " + path.string() + ": " + SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    const int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return FromRGBA(w, h, px.data(), path.filename().string());
}

TexturePtr Texture::SoftCircle(int size) {
    size = std::clamp(size, 4, 1024);
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c + 0.5f);
            const float a = d >= 1 ? 0.f : (1 - d * d) * (1 - d * d);
            std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::clamp(a, 0.f, 1.f) * 255 + 0.5f);
        }
    }
    return FromRGBA(size, size, px.data(), "soft_circle");
}

const TexturePtr& Texture::White() {
    static const TexturePtr white = [] {
        const std::uint8_t px[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        TexturePtr t = FromRGBA(2, 2, px, "white");
        t->SetFilter(Filter::Point);
        return t;
    }();
    return white;
}

Texture::~Texture() { ReleaseNative(); }

void Texture::ReleaseNative() const {
    // A texture of an older device went with that device's renderer.
    if (m_Native && m_NativeGeneration == RenderDevice::generation())
        SDL_DestroyTexture(static_cast<SDL_Texture*>(m_Native));
    m_Native = nullptr;
}

void Texture::SetPixels(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgba) return;
    if (width != m_Width || height != m_Height) ReleaseNative();
    m_Width = width;
    m_Height = height;
    m_Pixels.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    m_NativeDirty = true;
}

void Texture::SetFilter(Filter f) {
    m_Filter = f;
    if (m_Native && m_NativeGeneration == RenderDevice::generation())
        SDL_SetTextureScaleMode(static_cast<SDL_Texture*>(m_Native),
                                f == Filter::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void* Texture::NativeHandle() const {
    const unsigned gen = RenderDevice::generation();
    auto* renderer = static_cast<SDL_Renderer*>(RenderDevice::NativeRenderer());
    if (!renderer) return nullptr;
    if (RenderDevice::generation() != gen || m_NativeGeneration != RenderDevice::generation()) {
        m_Native = nullptr;  // the old device freed it
    }
    if (!m_Native) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, m_Width, m_Height);
        if (!t) {
            Log::Error("Texture upload failed (" + m_Name + "): " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, m_Filter == Filter::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        m_Native = t;
        m_NativeGeneration = RenderDevice::generation();
        m_NativeDirty = true;
    }
    if (m_NativeDirty) {
        SDL_UpdateTexture(static_cast<SDL_Texture*>(m_Native), nullptr, m_Pixels.data(), m_Width * 4);
        m_NativeDirty = false;
    }
    return m_Native;
}

}  // namespace engine
