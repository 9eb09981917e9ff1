#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {

// No window: input comes from the driver, time advances by a fixed step, and
// pixels exist only when a screenshot is asked for (software renderer).
class HeadlessPlatform final : public Platform {
public:
    ~HeadlessPlatform() override { RenderDevice::Shutdown(); }

    bool Init(const PlatformConfig& config) override {
        if (config.width <= 0 || config.height <= 0) {
            Log::Error("Headless platform: bad screen size");
            return false;
        }
        m_FrameTime = config.headlessFrameTime > 0 ? config.headlessFrameTime : 1.0f / 60;
        Screen::SetSize(config.width, config.height);
        RenderDevice::Install(nullptr);
        return true;
    }
    bool PumpEvents() override { return true; }
    void RenderFrame() override {}
    bool SaveScreenshot(const std::filesystem::path& png) override { return RenderDevice::SaveScreenshot(png); }
    float NextFrameDelta() override { return m_FrameTime; }
    bool IsHeadless() const override { return true; }

private:
    float m_FrameTime = 1.0f / 60;
};

}  // namespace

std::unique_ptr<Platform> CreateHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }

}  // namespace engine
