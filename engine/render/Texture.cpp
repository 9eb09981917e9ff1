#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/PackedImage.h"
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {
constexpr int kMaxSide = 16384;

// Main thread only, like every device call.
std::vector<const Texture*>& UploadedThisFrame() {
    static std::vector<const Texture*> list;
    return list;
}
}  // namespace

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

namespace {

// Any format SDL_image reads, as straight-alpha RGBA rows.
bool DecodeWithSdl(const std::filesystem::path& path, int& w, int& h, PixelBytes& px,
                   std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        error = std::string("could not be loaded: ") + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("could not be converted: ") + SDL_GetError();
        return false;
    }
    if (rgba->w > kMaxSide || rgba->h > kMaxSide) {
        error = "is too large (" + std::to_string(rgba->w) + " x " + std::to_string(rgba->h) + ")";
        SDL_FreeSurface(rgba);
        return false;
    }
    px.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    w = rgba->w;
    h = rgba->h;
    SDL_FreeSurface(rgba);
    return true;
}

bool DecodeFile(const std::filesystem::path& path, int& w, int& h, PixelBytes& px,
                std::string& error) {
    if (path.extension() == PackedImage::kExtension) return PackedImage::Read(path, kMaxSide, w, h, px, error);
    return DecodeWithSdl(path, w, h, px, error);
}

}  // namespace

TexturePtr Texture::Load(const std::filesystem::path& path) {
    PixelBytes px;
    int w = 0, h = 0;
    std::string error;
    if (!DecodeFile(path, w, h, px, error)) {
        Log::Error("Texture " + path.string() + " " + error);
        return nullptr;
    }
    return FromRGBA(w, h, px.data(), path.filename().string());
}

TexturePtr Texture::FromFile(std::filesystem::path file, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || file.empty()) {
        Log::Error("Texture page refused: bad size " + std::to_string(width) + " x " + std::to_string(height) + " (" +
                   file.string() + ")");
        return nullptr;
    }
    TexturePtr t(new Texture());
    t->m_Name = file.filename().string();
    t->m_File = std::move(file);
    t->m_Width = width;
    t->m_Height = height;
    return t;
}

TexturePtr Texture::FromPackedFile(std::filesystem::path file) {
    int w = 0, h = 0;
    std::string error;
    if (!PackedImage::ReadSize(file, kMaxSide, w, h, error)) {
        Log::Error("Texture page " + file.string() + " " + error);
        return nullptr;
    }
    return FromFile(std::move(file), w, h);
}

bool Texture::Decode() const {
    if (!m_Pixels.empty()) return true;
    if (m_Failed || m_File.empty()) return false;
    PixelBytes px;
    int w = 0, h = 0;
    std::string error;
    bool decoded = false;
    // Runs on pool threads whose waiters count on it returning.
    try {
        decoded = DecodeFile(m_File, w, h, px, error);
    } catch (const std::exception& e) {
        error = std::string("could not be decoded: ") + e.what();
    }
    if (!decoded) {
        m_Error = "Texture page " + m_File.string() + " " + error;
    } else if (w != m_Width || h != m_Height) {
        m_Error = "Texture page " + m_File.string() + " is " + std::to_string(w) + " x " + std::to_string(h) +
                  " but its atlas says " + std::to_string(m_Width) + " x " + std::to_string(m_Height);
    } else {
        m_Pixels = std::move(px);
        return true;
    }
    m_Failed = true;
    return false;
}

bool Texture::EnsureResident() const {
    if (!m_Pixels.empty()) return true;
    if (m_Failed || m_File.empty()) return false;
    if (!Decode()) {
        Log::Error(m_Error);
        return false;
    }
    MarkUsedByActiveScene();
    Log::Info("Texture page decoded on first use: " + m_File.string());
    return true;
}

void Texture::ReleasePixels() {
    if (m_File.empty()) return;
    ReleaseNative();
    PixelBytes().swap(m_Pixels);
    for (int i = 1; i < kMaxLevels; ++i) {
        PixelBytes().swap(m_Levels[i].pixels);
        m_Levels[i].w = m_Levels[i].h = 0;
    }
}

bool Texture::resident() const {
    return !m_Pixels.empty() || (m_Levels[0].native && m_Levels[0].generation == RenderDevice::generation());
}

void Texture::DropUploadedPixels() const {
    const Level& full = m_Levels[0];
    if (m_File.empty() || m_Pixels.empty() || !full.native || full.dirty ||
        full.generation != RenderDevice::generation())
        return;
    PixelBytes().swap(m_Pixels);
}

void Texture::MarkUsedByActiveScene() const { m_LastSceneUse = SceneManager::GetActiveScene().handle; }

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

Texture::~Texture() {
    if (m_DropQueued) std::erase(UploadedThisFrame(), this);
    ReleaseNative();
}

void Texture::DropPixelsUploadedThisFrame() {
    auto& list = UploadedThisFrame();
    for (const Texture* t : list) {
        t->m_DropQueued = false;
        t->DropUploadedPixels();
    }
    list.clear();
}

void Texture::ReleaseNative() const {
    for (Level& l : m_Levels) {
        // A texture of an older device went with that device's renderer.
        if (l.native && l.generation == RenderDevice::generation()) SDL_DestroyTexture(static_cast<SDL_Texture*>(l.native));
        l.native = nullptr;
        l.dirty = true;
        l.uploadFailed = false;
    }
}

void Texture::SetPixels(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgba) return;
    if (width != m_Width || height != m_Height) ReleaseNative();
    m_Width = width;
    m_Height = height;
    m_Pixels.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < kMaxLevels; ++i) {
        Level& l = m_Levels[i];
        l.dirty = true;
        if (i > 0) {
            l.pixels.clear();
            l.w = l.h = 0;
        }
    }
}

void Texture::SetFilter(Filter f) {
    m_Filter = f;
    for (Level& l : m_Levels)
        if (l.native && l.generation == RenderDevice::generation())
            SDL_SetTextureScaleMode(static_cast<SDL_Texture*>(l.native),
                                    f == Filter::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

int Texture::levelCount() const {
    int n = 1;
    while (n < kMaxLevels && (m_Width >> n) >= 8 && (m_Height >> n) >= 8) ++n;
    return n;
}

void Texture::BuildLevel(int level) const {
    if (level <= 0) return;
    Level& out = m_Levels[level];
    if (!out.pixels.empty()) return;
    BuildLevel(level - 1);
    const Level& inL = m_Levels[level - 1];
    const std::uint8_t* src = level == 1 ? m_Pixels.data() : inL.pixels.data();
    const int sw = level == 1 ? m_Width : inL.w, sh = level == 1 ? m_Height : inL.h;
    out.w = std::max(1, sw / 2);
    out.h = std::max(1, sh / 2);
    out.pixels.resize(static_cast<size_t>(out.w) * out.h * 4);
    // A 2x2 box, colour weighted by alpha so transparent texels add no dark fringe.
    for (int y = 0; y < out.h; ++y) {
        for (int x = 0; x < out.w; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(x * 2 + dx, sw - 1), sy = std::min(y * 2 + dy, sh - 1);
                    const std::uint8_t* p = src + (static_cast<size_t>(sy) * sw + sx) * 4;
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    a += p[3];
                }
            }
            std::uint8_t* o = &out.pixels[(static_cast<size_t>(y) * out.w + x) * 4];
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else {
                o[0] = static_cast<std::uint8_t>(r / a);
                o[1] = static_cast<std::uint8_t>(g / a);
                o[2] = static_cast<std::uint8_t>(b / a);
                o[3] = static_cast<std::uint8_t>((a + 2) / 4);
            }
        }
    }
}

void* Texture::NativeHandle(int level) const {
    level = std::clamp(level, 0, levelCount() - 1);
    if (const Level& ready = m_Levels[level];
        ready.native && !ready.dirty && ready.generation == RenderDevice::generation())
        return ready.native;
    // Level 0 uploads m_Pixels; a half-size level is made from them unless level 1 exists.
    const bool needsPixels = level == 0 || m_Levels[1].pixels.empty();
    if (needsPixels && m_Pixels.empty() && !EnsureResident()) return nullptr;
    const unsigned gen = RenderDevice::generation();
    auto* renderer = static_cast<SDL_Renderer*>(RenderDevice::NativeRenderer());
    if (!renderer) return nullptr;
    Level& l = m_Levels[level];
    if (RenderDevice::generation() != gen || l.generation != RenderDevice::generation()) {
        l.native = nullptr;  // the old device freed it
        if (l.generation != gen) l.uploadFailed = false;
    }
    if (l.uploadFailed) return nullptr;
    if (level > 0) BuildLevel(level);
    const int w = level == 0 ? m_Width : l.w, h = level == 0 ? m_Height : l.h;
    const std::uint8_t* px = level == 0 ? m_Pixels.data() : l.pixels.data();
    if (!l.native) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            // Too large for this renderer, or out of memory: said once, then the texture draws nothing.
            Log::Error("Texture upload failed (" + (m_File.empty() ? m_Name : m_File.string()) + ", " +
                       std::to_string(w) + " x " + std::to_string(h) + "): " + SDL_GetError());
            l.uploadFailed = true;
            l.generation = gen;
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, m_Filter == Filter::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        l.native = t;
        l.generation = RenderDevice::generation();
        l.dirty = true;
    }
    if (l.dirty) {
        SDL_UpdateTexture(static_cast<SDL_Texture*>(l.native), nullptr, px, w * 4);
        l.dirty = false;
        if (!m_File.empty() && !m_DropQueued) {
            m_DropQueued = true;
            UploadedThisFrame().push_back(this);
        }
    }
    return l.native;
}

}  // namespace engine
