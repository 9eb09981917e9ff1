#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/PixelBytes.h"

namespace engine {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

// An RGBA image the renderer can draw. The pixels stay in memory so the GPU copy
// can be made again for whichever render device is current (window, offscreen);
// a file-backed page frees them once uploaded and decodes its file again.
class Texture {
public:
    enum class Filter : std::uint8_t { Point, Bilinear };

    // A PNG (or any format SDL_image reads); nullptr and a logged error on failure.
    static TexturePtr Load(const std::filesystem::path& path);
    // `rgba` holds width * height * 4 bytes, straight alpha, rows top to bottom.
    // nullptr for an empty or oversized image.
    static TexturePtr FromRGBA(int width, int height, const std::uint8_t* rgba, std::string name = {});
    // A white disc fading to transparent at its rim (the particle fallback).
    static TexturePtr SoftCircle(int size = 64);
    // One white pixel, for untextured geometry that still wants a texture.
    static const TexturePtr& White();
    // A page kept on disk (a packed .ltx or a PNG) of a known size: decoded
    // when a scene asks for it (TexturePages) or on its first draw, released
    // when no scene uses it any more.
    // `halfFile`, when given, holds the page at half size exactly as the
    // renderer would halve it (MipFilter): on a target small enough that no
    // draw wants more than that level, only it is read.
    static TexturePtr FromFile(std::filesystem::path file, int width, int height,
                               std::filesystem::path halfFile = {});
    // The same for a packed .ltx image whose header gives its size; nullptr
    // and a logged error naming the file when it cannot be read.
    static TexturePtr FromPackedFile(std::filesystem::path file);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    const std::string& name() const { return m_Name; }
    // RGBA rows top to bottom, as given or loaded; a page not in memory is
    // decoded first (nullptr when it cannot be).
    const std::uint8_t* pixels() const {
        Settle();
        if (m_Pixels.empty()) EnsureResident();
        return m_Pixels.empty() ? nullptr : m_Pixels.data();
    }
    // Replaces the image (any size); the GPU copy is refreshed on next use.
    void SetPixels(int width, int height, const std::uint8_t* rgba);

    // File-backed pages. Once the full-size copy is on the device the pixels
    // are freed (the file holds them), and a page read at half size frees
    // each level's once it is there; a device change, a level that cannot be
    // made from what is left or pixels() decodes the file again.
    // Decode may run on a worker thread while no other thread touches this
    // texture (or in the background, below); a failure is kept (error()
    // names the file) and not retried, and the page then draws nothing.
    bool fileBacked() const { return !m_File.empty(); }
    const std::filesystem::path& file() const { return m_File; }
    const std::filesystem::path& halfFile() const { return m_HalfFile; }
    // What the current target draws is in memory or on the current device:
    // the full size, or the half size of a page whose half-size file serves
    // this target.
    bool resident() const;
    // Any pixels or device copies held (what ReleasePixels frees).
    bool holdsPixels() const;
    // Whether a page's half-size file serves a target this large: none of
    // its draws there is magnified enough to want the full size.
    static bool HalfSizeServes(int targetWidth, int targetHeight);
    // The render target being drawn (0 x 0 when none is bound: the screen's
    // size counts then).
    static void SetDrawTarget(int width, int height);
    bool failed() const {
        Settle();
        return m_Failed;
    }
    const std::string& error() const {
        Settle();
        return m_Error;
    }
    // Decodes what the current target draws: the half-size file alone when
    // it serves (a missing or damaged one is logged once and the full page
    // decoded instead), else the full page.
    bool Decode() const;
    // Main thread: starts Decode on the shared worker pool and returns at
    // once (false when there is nothing to decode or no pool takes it). Until
    // it ends, every member that reads or changes the pixels first waits for
    // it, or runs it itself when no worker has begun it; a failure is logged
    // then, naming the file.
    bool DecodeInBackground() const;
    bool decodingInBackground() const { return m_Background != nullptr; }
    // Waits for a background decode (running it here when not begun).
    void WaitForBackgroundDecode() const { Settle(); }
    // Drops a background decode no worker has begun, so the caller can
    // decode the page with others; one already running carries on.
    void CancelBackgroundDecodeIfNotBegun() const;
    // Main thread: decodes the full page now when its pixels are not in
    // memory (a read, a draw needing it), logging a failure. True when the
    // pixels are there.
    bool EnsureResident() const;
    // Frees the pixels, half-size copies and device copies of a file-backed
    // page; the next use decodes it again.
    void ReleasePixels();
    // A file-backed page needs no pixels in memory for the levels on the
    // device: frees the full size once it is there, and the smaller levels'
    // copies of a page read from its half-size file once they are (no-op
    // otherwise).
    void DropUploadedPixels() const;
    // Puts the full size on the current device now, so the device copies it
    // while the caller goes on (a browser's GPU process works beside the
    // page's thread); the pixels stay until a frame has drawn the page.
    // False (and nothing done) when the full size is not what this target
    // draws, or the page is not in memory.
    bool UploadAhead() const;
    // End of a drawn frame: the pages uploaded during it drop their pixels
    // now, so every level the frame drew was made from one decode.
    static void DropPixelsUploadedThisFrame();
    // The scene (SceneManager handle) that last asked for or drew this page.
    int lastSceneUse() const { return m_LastSceneUse; }
    void MarkUsedByActiveScene() const;

    Filter filter() const { return m_Filter; }
    void SetFilter(Filter f);

    // Internal: the device copy (an SDL_Texture*) of mip level `level`
    // (0 = full size, each level half the previous), made on demand.
    // Minified drawing picks a smaller level so outlines stay smooth.
    void* NativeHandle(int level = 0) const;
    static constexpr int kMaxLevels = 6;
    int levelCount() const;

private:
    Texture() = default;
    void ReleaseNative() const;
    void BuildLevel(int level) const;
    bool HalfServesNow() const;
    bool DecodeFull(const std::string* packed = nullptr) const;
    // Decode with the choice of size made: `packed` holds the full page's
    // file when it was read already.
    bool DecodeNow(bool half, const std::string* packed) const;
    struct Background;
    void Settle() const {
        if (m_Background) FinishBackgroundDecode(true);
    }
    void FinishBackgroundDecode(bool runIfNotBegun) const;
    bool DecodeHalf() const;
    bool NativeCurrent(int level) const;

    struct Level {
        PixelBytes pixels;  // empty for level 0 (m_Pixels) or not built yet
        int w = 0, h = 0;
        void* native = nullptr;
        unsigned generation = 0;
        bool dirty = true;
        bool uploadFailed = false;  // reported once per device
    };

    int m_Width = 0, m_Height = 0;
    std::string m_Name;
    mutable PixelBytes m_Pixels;
    std::filesystem::path m_File;
    std::filesystem::path m_HalfFile;
    mutable bool m_HalfFailed = false;  // missing or damaged: the full page serves
    mutable bool m_HalfRead = false;    // its levels came from the half-size file
    mutable std::string m_Error;
    mutable bool m_Failed = false;
    mutable int m_LastSceneUse = -1000;
    mutable bool m_DropQueued = false;  // in the frame's upload list
    mutable bool m_UploadedAhead = false;  // on the device, no frame has drawn it yet
    Filter m_Filter = Filter::Bilinear;
    mutable Level m_Levels[kMaxLevels];
    // Main thread only; the worker touches the job and the pixel members.
    mutable std::shared_ptr<Background> m_Background;
};

}  // namespace engine
