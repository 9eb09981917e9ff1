#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr float kAspect = 9.0f / 16.0f;  // portrait width / height

class SdlPlatform final : public Platform {
public:
    ~SdlPlatform() override { Close(); }

    bool Init(const PlatformConfig& config) override {
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            Log::Error(std::string("SDL could not start its video system: ") + SDL_GetError());
            return false;
        }
        m_VideoStarted = true;
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        m_Window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(config.width, 90), std::max(config.height, 160), flags);
        if (!m_Window) {
            Log::Error(std::string("The window could not be made: ") + SDL_GetError());
            Close();
            return false;
        }
        if (!config.icon.empty()) SetIcon(config.icon);
        SDL_SetWindowMinimumSize(m_Window, 180, 320);
#ifdef __EMSCRIPTEN__
        // The 2D renderer never tests depth; without the buffer the canvas's
        // context is made, and each frame presented, with a third less memory.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
        m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                          SDL_RENDERER_TARGETTEXTURE);
        if (!m_Renderer) {
            Log::Warning(std::string("No accelerated renderer, drawing in software: ") + SDL_GetError());
            m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!m_Renderer) {
            Log::Error(std::string("No renderer could be made: ") + SDL_GetError());
            Close();
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(m_Renderer, &info);
        m_Vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Info(std::string("Renderer: ") + (info.name ? info.name : "?") + (m_Vsync ? ", vsync" : ""));
        RenderDevice::Install(m_Renderer);
        // Desktop SDL starts with text input on; input fields turn it on when they want it.
        if (!TextInput::IsActive()) SDL_StopTextInput();
        UpdateLayout();
        if (config.fullscreen) SetFullscreen(true);
        m_LastCounter = SDL_GetPerformanceCounter();
        return true;
    }

    bool PumpEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: m_Closed = true; break;
                case SDL_WINDOWEVENT: HandleWindow(e.window); break;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND: SetPaused(true); break;
                case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // A finger already arrives as SDL_FINGER*; its mouse echo would count it twice.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    Pointer(e.type == SDL_MOUSEBUTTONDOWN, FromWindow(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID || m_Finger >= 0) break;
                    Move(FromWindow(e.motion.x, e.motion.y));
                    break;
                case SDL_FINGERDOWN:
                    if (m_Finger < 0) {
                        m_Finger = e.tfinger.fingerId;
                        Pointer(true, FromNormalised(e.tfinger.x, e.tfinger.y));
                    }
                    break;
                case SDL_FINGERMOTION:
                    if (e.tfinger.fingerId == m_Finger) Move(FromNormalised(e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERUP:
                    if (e.tfinger.fingerId == m_Finger) {
                        Pointer(false, FromNormalised(e.tfinger.x, e.tfinger.y));
                        m_Finger = -1;
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: HandleKey(e.key); break;
                case SDL_TEXTINPUT:
                    if (TextInput::IsActive()) Input::QueueText(e.text.text);
                    break;
                default: break;
            }
        }
        return !m_Closed;
    }

    void RenderFrame() override {
        if (!m_Renderer) return;
        SDL_SetRenderTarget(m_Renderer, nullptr);
        SDL_RenderSetViewport(m_Renderer, nullptr);
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);  // the letterbox bars
        SDL_RenderSetViewport(m_Renderer, &m_Letterbox);
        m_Context.Bind(m_Renderer, m_Letterbox.w, m_Letterbox.h);
        RenderSystem::Render(m_Context);
        m_Context.Unbind();
        SDL_RenderPresent(m_Renderer);
        if (!m_Vsync) Throttle();
    }

    bool SaveScreenshot(const std::filesystem::path& png) override {
        return RenderDevice::SaveScreenshot(png, m_Letterbox.w, m_Letterbox.h);
    }

    float NextFrameDelta() override {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = double(now - m_LastCounter) / double(SDL_GetPerformanceFrequency());
        m_LastCounter = now;
        return static_cast<float>(std::clamp(dt, 0.0, 1.0));
    }

    bool IsHeadless() const override { return false; }

private:
    void SetIcon(const std::filesystem::path& png) {
        SDL_Surface* icon = IMG_Load(png.c_str());
        if (!icon) {
            Log::Warning("The window's icon " + png.string() + " could not be read: " + IMG_GetError());
            return;
        }
        SDL_SetWindowIcon(m_Window, icon);
        SDL_FreeSurface(icon);
    }

    void Close() {
        if (m_Renderer) {
            RenderDevice::Install(nullptr);
            SDL_DestroyRenderer(m_Renderer);
            m_Renderer = nullptr;
        }
        RenderDevice::Shutdown();
        if (m_Window) {
            SDL_DestroyWindow(m_Window);
            m_Window = nullptr;
        }
        if (m_VideoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
            m_VideoStarted = false;
        }
    }

    void HandleWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateLayout(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: SetPaused(false); break;
            case SDL_WINDOWEVENT_CLOSE: m_Closed = true; break;
            default: break;
        }
    }

    void HandleKey(const SDL_KeyboardEvent& k) {
        const bool down = k.type == SDL_KEYDOWN;
        if (down && k.repeat) {
            // Held keys repeat only for editing text.
            if (TextInput::IsActive() && k.keysym.sym == SDLK_BACKSPACE) Input::QueueKey(KeyCode::Backspace, true);
            return;
        }
        switch (k.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                Input::QueueKey(KeyCode::Escape, down);
                Input::QueueKey(KeyCode::Back, down);
                break;
            case SDLK_F11:
                Input::QueueKey(KeyCode::F11, down);
                if (down) SetFullscreen(!m_Fullscreen);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: Input::QueueKey(KeyCode::Return, down); break;
            case SDLK_BACKSPACE: Input::QueueKey(KeyCode::Backspace, down); break;
            case SDLK_SPACE: Input::QueueKey(KeyCode::Space, down); break;
            case SDLK_LEFT: Input::QueueKey(KeyCode::Left, down); break;
            case SDLK_RIGHT: Input::QueueKey(KeyCode::Right, down); break;
            case SDLK_UP: Input::QueueKey(KeyCode::Up, down); break;
            case SDLK_DOWN: Input::QueueKey(KeyCode::Down, down); break;
            case SDLK_p: Input::QueueKey(KeyCode::P, down); break;
            default: break;
        }
    }

    // Full screen is a borderless window over the whole display, not SDL's
    // desktop full screen: with no window manager (a kiosk, a bare X server)
    // that one left the window unshown or larger than the screen, and the way
    // back kept the full size. This form behaves the same under a manager or
    // none, and the layout follows whatever size the window really gets.
    void SetFullscreen(bool on) {
        if (on == m_Fullscreen) return;
        if (on) {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(m_Window), 0), &bounds) != 0) {
                Log::Warning(std::string("Full screen is not available: ") + SDL_GetError());
                return;
            }
            SDL_GetWindowPosition(m_Window, &m_Restore.x, &m_Restore.y);
            SDL_GetWindowSize(m_Window, &m_Restore.w, &m_Restore.h);
            SDL_SetWindowBordered(m_Window, SDL_FALSE);
            SDL_SetWindowPosition(m_Window, bounds.x, bounds.y);
            SDL_SetWindowSize(m_Window, bounds.w, bounds.h);
            SDL_RaiseWindow(m_Window);
        } else {
            SDL_SetWindowBordered(m_Window, SDL_TRUE);
            SDL_SetWindowSize(m_Window, m_Restore.w, m_Restore.h);
            SDL_SetWindowPosition(m_Window, m_Restore.x, m_Restore.y);
        }
        m_Fullscreen = on;
        UpdateLayout();
    }

    void Pointer(bool down, Vector2 pos) {
        m_PointerDown = down;
        m_PointerPos = pos;
        Input::QueuePointer(down, pos);
    }
    void Move(Vector2 pos) {
        m_PointerPos = pos;
        Input::QueuePointerMove(pos);
    }

    void SetPaused(bool paused) {
        // A press in progress would never see its release once focus is gone:
        // end it here so a drawn chain does not stay held.
        if (paused && m_PointerDown) {
            Pointer(false, m_PointerPos);
            m_Finger = -1;
        }
        if (paused == m_Paused) return;
        m_Paused = paused;
        onAppPaused.Invoke(paused);
    }

    // The largest 9:16 rectangle centred in the drawable area (pixels).
    void UpdateLayout() {
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(m_Renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_Window, &ww, &wh);
        m_PixelScaleX = ww > 0 ? float(ow) / ww : 1.f;
        m_PixelScaleY = wh > 0 ? float(oh) / wh : 1.f;
        int w = ow, h = static_cast<int>(std::lround(ow / kAspect));
        if (h > oh) {
            h = oh;
            w = static_cast<int>(std::lround(oh * kAspect));
        }
        m_Letterbox = {(ow - w) / 2, (oh - h) / 2, std::max(w, 1), std::max(h, 1)};
        m_OutputH = oh;
        Screen::SetSize(m_Letterbox.w, m_Letterbox.h);
    }

    // Window points -> screen pixels of the letterboxed area, origin bottom-left.
    Vector2 FromWindow(float x, float y) const {
        const float px = x * m_PixelScaleX - m_Letterbox.x;
        const float py = y * m_PixelScaleY - m_Letterbox.y;
        return {px, m_Letterbox.h - py};
    }
    Vector2 FromNormalised(float nx, float ny) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_Window, &ww, &wh);
        return FromWindow(nx * ww, ny * wh);
    }

    void Throttle() {
        // Without vsync, keep to about 60 frames a second rather than spin.
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = double(now - m_LastPresent) / double(freq);
        const double target = 1.0 / 60;
        if (m_LastPresent != 0 && elapsed < target) SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000));
        m_LastPresent = SDL_GetPerformanceCounter();
    }

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    RenderContext m_Context;
    SDL_Rect m_Letterbox{0, 0, 540, 960};
    SDL_Rect m_Restore{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960};  // the window before full screen
    int m_OutputH = 960;
    float m_PixelScaleX = 1, m_PixelScaleY = 1;
    SDL_FingerID m_Finger = -1;
    bool m_PointerDown = false;
    Vector2 m_PointerPos;
    Uint64 m_LastCounter = 0, m_LastPresent = 0;
    bool m_VideoStarted = false, m_Closed = false, m_Fullscreen = false, m_Vsync = false, m_Paused = false;
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace engine
