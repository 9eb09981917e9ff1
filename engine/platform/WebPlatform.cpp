#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include "engine/platform/Platform.h"
#include "engine/platform/WebBridge.h"

namespace engine {
namespace {

// SDL2's Emscripten video already is the web's drawing and input: WebGL,
// touches as fingers (the first one is the pointer), the mouse, keys, and a
// canvas that follows the viewport at the device's pixel ratio. What the
// page adds: a hidden tab pauses the game as a lost focus does, and every
// pause has the data folder copied into IndexedDB after the flush it makes.
class WebPlatform final : public Platform {
public:
    bool Init(const PlatformConfig& config) override {
        m_Sdl->onAppPaused.Add([this](bool paused) {
            m_FocusLost = paused;
            Update();
        });
        if (!m_Sdl->Init(config)) return false;
        emscripten_set_visibilitychange_callback(this, false, &WebPlatform::OnVisibility);
        EmscriptenVisibilityChangeEvent now{};
        if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) m_Hidden = now.hidden;
        Update();
        return true;
    }
    bool PumpEvents() override { return m_Sdl->PumpEvents(); }
    void RenderFrame() override { m_Sdl->RenderFrame(); }
    bool SaveScreenshot(const std::filesystem::path& png) override { return m_Sdl->SaveScreenshot(png); }
    float NextFrameDelta() override { return m_Sdl->NextFrameDelta(); }
    bool IsHeadless() const override { return false; }

    ~WebPlatform() override { emscripten_set_visibilitychange_callback(nullptr, false, nullptr); }

private:
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto* p = static_cast<WebPlatform*>(self);
        p->m_Hidden = e->hidden;
        p->Update();
        return false;
    }

    void Update() {
        const bool paused = m_Hidden || m_FocusLost;
        if (paused == m_Paused) return;
        m_Paused = paused;
        onAppPaused.Invoke(paused);
        // The application flushed the preferences in its handler.
        if (paused) WebBridge::RequestPersist();
    }

    std::unique_ptr<Platform> m_Sdl = CreateSdlPlatform();
    bool m_Hidden = false, m_FocusLost = false, m_Paused = false;
};

}  // namespace

std::unique_ptr<Platform> CreateWebPlatform() { return std::make_unique<WebPlatform>(); }

}  // namespace engine
#endif
