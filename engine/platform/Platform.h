#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {

struct PlatformConfig {
    bool headless = false;
    bool fullscreen = false;
    int width = 540;
    int height = 960;
    std::string title;  // from the application
    std::filesystem::path icon;  // the window's icon (a PNG); none when empty
    float headlessFrameTime = 1.0f / 60;
};

// The window (or its absence), the event pump, the frame clock and the
// presentation of each frame. The app loop is:
//   platform->PumpEvents(); Input::BeginFrame(); runtime.Frame(dt); platform->RenderFrame();
class Platform {
public:
    virtual ~Platform() = default;
    // False (with a logged error) when the window or renderer cannot be made.
    virtual bool Init(const PlatformConfig& config) = 0;
    // Feeds engine::Input and engine::Screen; false once the window was closed.
    virtual bool PumpEvents() = 0;
    // Draws all enabled cameras, then the overlays (UI), and presents.
    // Headless: nothing unless a capture is pending.
    virtual void RenderFrame() = 0;
    // Renders the current scene offscreen at the logical screen size and writes
    // a PNG; works headless.
    virtual bool SaveScreenshot(const std::filesystem::path& png) = 0;
    // Seconds since the previous call (SDL: real clock; headless: the fixed frame time).
    virtual float NextFrameDelta() = 0;
    virtual bool IsHeadless() const = 0;

    // true: the app went to the background or lost focus; false: it came back.
    Event<bool> onAppPaused;
};

std::unique_ptr<Platform> CreateSdlPlatform();
std::unique_ptr<Platform> CreateHeadlessPlatform();

// Text entry for input fields: shows the on-screen keyboard on phones and
// makes the desktop platform deliver typed text to Input::inputString().
class TextInput {
public:
    static void Start();
    static void Stop();
    static bool IsActive();
};

}  // namespace engine
