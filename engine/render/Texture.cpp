#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MipFilter.h"
#include "engine/render/PackedImage.h"
#include "engine/render/RenderDevice.h"
#include "engine/tasks/WorkerPool.h"

namespace engine {
namespace {
// The largest image is then 16384 x 16384 x 4 = 1,073,741,824 bytes, and a row of 65,536 bytes
// fits SDL's int pitch.
constexpr int kMaxSide = 16384;

// The art's reference screen, and how far beyond it a target may grow before
// a draw of a half-size page would want its full size: a little under the
// least minified of those pages' draws in a match there (the fighters, 1.48
// texels per pixel) over the renderer's full-size threshold (1.41).
constexpr float kReferenceWidth = 540, kReferenceHeight = 960;
constexpr float kHalfSizeMaxScale = 1.04f;

// Written by the main thread around each frame; read by page decodes, which
// run while the main thread waits for them.
std::atomic<int> g_DrawTargetW{0}, g_DrawTargetH{0};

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
    // m_File stays empty, which keeps ReleasePixels and DropUploadedPixels from discarding pixels
    // that could not be decoded again.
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

bool DecodeFile(const std::filesystem::path& path, const std::string* packed, int& w, int& h, PixelBytes& px,
                std::string& error) {
    if (packed) return PackedImage::Unpack(*packed, kMaxSide, w, h, px, error);
    if (path.extension() == PackedImage::kExtension) return PackedImage::Read(path, kMaxSide, w, h, px, error);
    return DecodeWithSdl(path, w, h, px, error);
}

}  // namespace

TexturePtr Texture::Load(const std::filesystem::path& path) {
    PixelBytes px;
    int w = 0, h = 0;
    std::string error;
    if (!DecodeFile(path, nullptr, w, h, px, error)) {
        Log::Error("Texture " + path.string() + " " + error);
        return nullptr;
    }
    return FromRGBA(w, h, px.data(), path.filename().string());
}

TexturePtr Texture::FromFile(std::filesystem::path file, int width, int height, std::filesystem::path halfFile) {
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
    // A page too small for a half-size level has nothing to read from one.
    if (t->levelCount() > 1) t->m_HalfFile = std::move(halfFile);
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

bool Texture::HalfSizeServes(int targetWidth, int targetHeight) {
    return targetWidth > 0 && targetHeight > 0 && targetWidth <= kReferenceWidth * kHalfSizeMaxScale &&
           targetHeight <= kReferenceHeight * kHalfSizeMaxScale;
}

void Texture::SetDrawTarget(int width, int height) {
    g_DrawTargetW.store(width, std::memory_order_relaxed);
    g_DrawTargetH.store(height, std::memory_order_relaxed);
}

bool Texture::HalfServesNow() const {
#ifdef __EMSCRIPTEN__
    // The site leaves the half-size copies out (web/pack.py): a phone's
    // canvas draws every page at full size.
    return false;
#else
    if (m_HalfFile.empty() || m_HalfFailed) return false;
    const int w = g_DrawTargetW.load(std::memory_order_relaxed), h = g_DrawTargetH.load(std::memory_order_relaxed);
    return w > 0 ? HalfSizeServes(w, h) : HalfSizeServes(Screen::width(), Screen::height());
#endif
}

bool Texture::Decode() const {
    Settle();
    return DecodeNow(HalfServesNow(), nullptr);
}

bool Texture::DecodeNow(bool half, const std::string* packed) const {
    if (!m_Pixels.empty()) return true;
    if (m_Failed || m_File.empty()) return false;
    if (half && (!m_Levels[1].pixels.empty() || DecodeHalf())) return true;
    return DecodeFull(packed);
}

// The size is chosen by the main thread when the job is made: the worker
// reads nothing the main thread may change meanwhile.
struct Texture::Background {
    std::atomic<bool> claimed{false};
    bool half = false;
    std::string packed;  // the full page's file, when read up front
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    bool Claim() { return !claimed.exchange(true); }
    void Run(const Texture* page) {
        page->DecodeNow(half, packed.empty() ? nullptr : &packed);
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
    }
};

bool Texture::DecodeInBackground() const {
    Settle();
    if (!m_Pixels.empty() || m_Failed || m_File.empty()) return false;
    auto job = std::make_shared<Background>();
    job->half = HalfServesNow();
    if (job->half && !m_Levels[1].pixels.empty()) return false;
#ifdef __EMSCRIPTEN__
    // A worker's file calls are run by this thread, which may stay busy for
    // longer than the decode takes: the file is read here, unpacked there. A
    // read that fails leaves the worker to read it and say why.
    std::string unread;
    if (!job->half && m_File.extension() == PackedImage::kExtension && !PackedImage::ReadBytes(m_File, job->packed, unread))
        job->packed.clear();
#endif
    // The texture outlives the task: its destructor waits for a begun job.
    std::function<void()> task = [job, this] {
        if (job->Claim()) job->Run(this);
    };
    if (!WorkerPool::Shared().TrySubmit(task)) return false;
    m_Background = std::move(job);
    return true;
}

void Texture::CancelBackgroundDecodeIfNotBegun() const {
    if (m_Background && m_Background->Claim()) m_Background.reset();
}

void Texture::FinishBackgroundDecode(bool runIfNotBegun) const {
    const std::shared_ptr<Background> job = std::move(m_Background);
    m_Background.reset();
    if (job->Claim()) {
        if (!runIfNotBegun) return;
        job->Run(this);
    } else {
        std::unique_lock lock(job->mutex);
        job->ended.wait(lock, [&] { return job->done; });
    }
    if (m_Failed) Log::Error(m_Error);
}

bool Texture::DecodeHalf() const {
    PixelBytes px;
    int w = 0, h = 0;
    std::string error;
    bool decoded = false;
    try {
        decoded = PackedImage::Read(m_HalfFile, kMaxSide, w, h, px, error);
    } catch (const std::exception& e) {
        error = std::string("could not be decoded: ") + e.what();
    }
    const int wantW = MipFilter::HalfSide(m_Width), wantH = MipFilter::HalfSide(m_Height);
    if (decoded && (w != wantW || h != wantH)) {
        decoded = false;
        error = "is " + std::to_string(w) + " x " + std::to_string(h) + ", not half of " + std::to_string(m_Width) +
                " x " + std::to_string(m_Height);
    }
    if (!decoded) {
        // Never tried again: the full page serves every target from now on.
        m_HalfFailed = true;
        Log::Warning("Texture page " + m_File.string() + ": its half-size copy " + m_HalfFile.string() + " " + error +
                     "; the full page is decoded instead");
        return false;
    }
    Level& l = m_Levels[1];
    l.pixels = std::move(px);
    l.w = w;
    l.h = h;
    m_HalfRead = true;
    return true;
}

bool Texture::DecodeFull(const std::string* packed) const {
    if (!m_Pixels.empty()) return true;
    if (m_Failed || m_File.empty()) return false;
    PixelBytes px;
    int w = 0, h = 0;
    std::string error;
    bool decoded = false;
    // Runs on pool threads whose waiters count on it returning.
    try {
        decoded = DecodeFile(m_File, packed, w, h, px, error);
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
        m_HalfRead = false;
        return true;
    }
    m_Failed = true;
    return false;
}

bool Texture::EnsureResident() const {
    Settle();
    if (!m_Pixels.empty()) return true;
    if (m_Failed || m_File.empty()) return false;
    if (!DecodeFull()) {
        Log::Error(m_Error);
        return false;
    }
    MarkUsedByActiveScene();
    Log::Info("Texture page decoded on first use: " + m_File.string());
    return true;
}

void Texture::ReleasePixels() {
    Settle();
    if (m_File.empty()) return;
    ReleaseNative();
    m_UploadedAhead = false;
    PixelBytes().swap(m_Pixels);
    m_HalfRead = false;
    for (int i = 1; i < kMaxLevels; ++i) {
        PixelBytes().swap(m_Levels[i].pixels);
        m_Levels[i].w = m_Levels[i].h = 0;
    }
}

bool Texture::NativeCurrent(int level) const {
    const Level& l = m_Levels[level];
    return l.native && !l.dirty && l.generation == RenderDevice::generation();
}

bool Texture::resident() const {
    Settle();
    if (!m_Pixels.empty() || NativeCurrent(0)) return true;
    return HalfServesNow() && (!m_Levels[1].pixels.empty() || NativeCurrent(1));
}

bool Texture::holdsPixels() const {
    Settle();
    if (!m_Pixels.empty()) return true;
    for (int i = 0; i < kMaxLevels; ++i)
        if ((i > 0 && !m_Levels[i].pixels.empty()) || NativeCurrent(i)) return true;
    return false;
}

void Texture::DropUploadedPixels() const {
    Settle();
    if (m_File.empty()) return;
    if (!m_HalfRead) {
        // The smaller levels' copies stay: a level first drawn later is made
        // from them, not from another decode in the middle of play.
        if (!m_Pixels.empty() && NativeCurrent(0)) PixelBytes().swap(m_Pixels);
        return;
    }
    // Read from its half-size file: a level not made yet reads that small
    // file again.
    for (int i = 1; i < kMaxLevels; ++i)
        if (!m_Levels[i].pixels.empty() && NativeCurrent(i)) PixelBytes().swap(m_Levels[i].pixels);
}

void Texture::MarkUsedByActiveScene() const { m_LastSceneUse = SceneManager::GetActiveScene().handle; }

TexturePtr Texture::SoftCircle(int size) {
    size = std::clamp(size, 4, 1024);
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    // For size 4, c is 1.5 and the radius 2: a corner texel has d 1.06 and alpha 0, its neighbour
    // on the edge 0.79 and 36, an inner texel 0.35 and 195.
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
    if (m_Background) FinishBackgroundDecode(false);
    if (m_DropQueued) std::erase(UploadedThisFrame(), this);
    ReleaseNative();
}

void Texture::DropPixelsUploadedThisFrame() {
    auto& list = UploadedThisFrame();
    for (const Texture* t : list) {
        // Cleared even if the pixels stay, so the next upload can queue the texture again.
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
    Settle();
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

// Levels stop before a side would fall under 8. A 64 x 32 image has 3 (64 x 32, 32 x 16, 16 x 8)
// if kMaxLevels allows; the next would be 8 x 4.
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
    out.w = MipFilter::HalfSide(sw);
    out.h = MipFilter::HalfSide(sh);
    out.pixels.resize(static_cast<size_t>(out.w) * out.h * 4);
    MipFilter::Halve(src, sw, sh, out.pixels.data());
}

bool Texture::UploadAhead() const {
    Settle();
    if (m_Pixels.empty() || HalfServesNow() || NativeCurrent(0)) return false;
    const bool queued = m_DropQueued;
    if (!NativeHandle(0)) return false;
    if (!queued && m_DropQueued) {
        m_DropQueued = false;
        std::erase(UploadedThisFrame(), this);
        m_UploadedAhead = true;
    }
    return true;
}

void* Texture::NativeHandle(int level) const {
    Settle();
    level = std::clamp(level, 0, levelCount() - 1);
    if (m_UploadedAhead) {
        // First drawn: its pixels go at this frame's end, as for any upload.
        m_UploadedAhead = false;
        if (!m_DropQueued) {
            m_DropQueued = true;
            UploadedThisFrame().push_back(this);
        }
    }
    if (NativeCurrent(level)) return m_Levels[level].native;
    // Level 0 uploads m_Pixels; a smaller level is made from the nearest
    // finer one in memory, else the file is read again: the half-size file
    // when it serves, the full page for level 0 (a page read at half size and
    // drawn magnified after all is then held whole, and draws as it always did).
    bool haveSource = !m_Pixels.empty();
    for (int i = level; i > 0 && !haveSource; --i) haveSource = !m_Levels[i].pixels.empty();
    if (!haveSource) {
        if (level > 0 && HalfServesNow() && DecodeHalf()) {
            MarkUsedByActiveScene();
            Log::Info("Texture page decoded on first use: " + m_HalfFile.string());
        } else if (!EnsureResident()) {
            return nullptr;
        }
    }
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
