#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten/html5.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamer.h"
#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebBridge.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";

// SDL2's Emscripten video already is most of the web's drawing and input:
// WebGL, the mouse, keys, and a canvas that follows the viewport at the
// device's pixel ratio. Touches are taken here from the canvas's own events,
// in its pixels (SDL's fingers landed tens of pixels off on a phone-sized
// page): the first finger is the pointer, others are ignored. A hidden tab
// pauses the game as a lost focus does, and every pause has the data folder
// copied into IndexedDB after the flush it makes.
class WebPlatform final : public Platform {
public:
    bool Init(const PlatformConfig& config) override {
        m_Sdl->onAppPaused.Add([this](bool paused) {
            m_FocusLost = paused;
            Update();
        });
        if (!m_Sdl->Init(config)) return false;
        // The browser's OpenAL lives on this thread: every call the streaming
        // thread made was a round trip through this thread's event queue, which
        // cost it more than the refills themselves. The frame loop refills.
        AudioStreamer::SetManual(true);
        // Music opened and first decoded in the frame after it was asked
        // for, not in the scene's first picture (a phone's page plays no
        // sound before a touch anyway).
        AudioSource::SetDeferStreamStarts(true);
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) SDL_EventState(type, SDL_IGNORE);
        emscripten_set_touchstart_callback(kCanvas, this, true, &WebPlatform::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &WebPlatform::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &WebPlatform::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &WebPlatform::OnTouch);
        emscripten_set_visibilitychange_callback(this, false, &WebPlatform::OnVisibility);
        EmscriptenVisibilityChangeEvent now{};
        if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) m_Hidden = now.hidden;
        Update();
        return true;
    }
    bool PumpEvents() override {
        AudioSource::StartDeferred();
        AudioStreamer::Pump();
        return m_Sdl->PumpEvents();
    }
    void RenderFrame() override { m_Sdl->RenderFrame(); }
    bool SaveScreenshot(const std::filesystem::path& png) override { return m_Sdl->SaveScreenshot(png); }
    float NextFrameDelta() override { return m_Sdl->NextFrameDelta(); }
    bool IsHeadless() const override { return false; }

    ~WebPlatform() override {
        emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
        emscripten_set_touchstart_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchmove_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchend_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchcancel_callback(kCanvas, nullptr, true, nullptr);
    }

private:
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (p->m_Finger >= 0) continue;
                p->m_Finger = t.identifier;
                p->m_FingerPos = p->ToScreen(t);
                Input::QueuePointer(true, p->m_FingerPos);
            } else if (t.identifier == p->m_Finger) {
                p->m_FingerPos = p->ToScreen(t);
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    Input::QueuePointerMove(p->m_FingerPos);
                } else {
                    Input::QueuePointer(false, p->m_FingerPos);
                    p->m_Finger = -1;
                }
            }
        }
        return true;  // no scrolling, zooming or mouse events made up from the touch
    }

    // CSS pixels on the canvas -> screen pixels of the game's 9:16 area
    // (SdlPlatform's letterbox: the largest such rectangle, centred), origin
    // bottom-left.
    Vector2 ToScreen(const EmscriptenTouchPoint& t) const {
        double cssW = 0, cssH = 0;
        int cw = 0, ch = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
        if (cssW <= 0 || cssH <= 0) return {};
        const float px = static_cast<float>(t.targetX * cw / cssW);
        const float py = static_cast<float>(t.targetY * ch / cssH);
        const int w = Screen::width(), h = Screen::height();
        const float lx = static_cast<float>((cw - w) / 2), ly = static_cast<float>((ch - h) / 2);
        return {px - lx, static_cast<float>(h) - (py - ly)};
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        p->m_Hidden = e->hidden;
        p->Update();
        return false;
    }

    void Update() {
        const bool paused = m_Hidden || m_FocusLost;
        if (paused == m_Paused) return;
        // As on the desktop: a finger held when the game pauses is let go.
        if (paused && m_Finger >= 0) {
            Input::QueuePointer(false, m_FingerPos);
            m_Finger = -1;
        }
        m_Paused = paused;
        onAppPaused.Invoke(paused);
        // The application flushed the preferences in its handler.
        if (paused) WebBridge::RequestPersist();
    }

    std::unique_ptr<Platform> m_Sdl = CreateSdlPlatform();
    long m_Finger = -1;
    Vector2 m_FingerPos;
    bool m_Hidden = false, m_FocusLost = false, m_Paused = false;
};

}  // namespace

std::unique_ptr<Platform> CreateWebPlatform() { return std::make_unique<WebPlatform>(); }

}  // namespace engine
#endif
