#ifdef __EMSCRIPTEN__
#include "engine/platform/WebBridge.h"

#include "engine/prefs/PlayerPrefs.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

namespace engine {
namespace {

WebBridge::DriverHandler& Driver() {
    static WebBridge::DriverHandler handler;
    return handler;
}

std::function<bool()>& Frame() {
    static std::function<bool()> frame;
    return frame;
}

// The last frames' main-thread times and allocation counts, for the bench;
// fixed arrays so measuring allocates nothing.
constexpr std::size_t kFrames = 2048;
std::array<float, kFrames> g_FrameMs{};
std::array<unsigned, kFrames> g_FrameAllocs{};
unsigned long long g_FrameCount = 0;
unsigned long long g_Presented = 0;

void OneFrame() {
    const double start = emscripten_get_now();
    const unsigned long long allocs = WebBridge::AllocationCount();
    const bool go_on = Frame()();
    const std::size_t slot = g_FrameCount++ % kFrames;
    g_FrameMs[slot] = static_cast<float>(emscripten_get_now() - start);
    g_FrameAllocs[slot] = static_cast<unsigned>(WebBridge::AllocationCount() - allocs);
    if (!go_on) emscripten_cancel_main_loop();
}

}  // namespace

void WebBridge::SetDriver(DriverHandler handler) { Driver() = std::move(handler); }

void WebBridge::RunMainLoop(std::function<bool()> frame) {
    Frame() = std::move(frame);
    EM_ASM({ if (Module.luchaStarted) Module.luchaStarted(); });
    emscripten_set_main_loop(OneFrame, 0, 1);
    __builtin_unreachable();
}

void WebBridge::FrameDrawn(const std::string& scene) {
    ++g_Presented;
    static std::string last;
    if (scene == last) return;
    last = scene;
    EM_ASM({ if (Module.luchaSceneDrawn) Module.luchaSceneDrawn(UTF8ToString($0), performance.now()); }, scene.c_str());
}

void WebBridge::RequestPersist() {
    EM_ASM({ if (Module.luchaPersist) Module.luchaPersist(); });
}

bool WebBridge::SavesInFlight() {
    // The writer's file writes run on this thread (proxied), so once it has
    // settled the page has seen every one of them: ask in this order.
    if (!PlayerPrefs::Settled()) return true;
    return EM_ASM_INT({ return Module.luchaSavesPending ? Module.luchaSavesPending() : 0; }) != 0;
}

}  // namespace engine

extern "C" {

// The answer lives until the next call; the page copies it at once.
EMSCRIPTEN_KEEPALIVE const char* lucha_driver(const char* line) {
    static std::string answer;
    auto& driver = engine::Driver();
    answer = driver ? driver(line ? line : "") : std::string(R"({"ok":false,"error":"the game is not running yet"})");
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE float* lucha_frame_ms() { return engine::g_FrameMs.data(); }
EMSCRIPTEN_KEEPALIVE unsigned* lucha_frame_allocs() { return engine::g_FrameAllocs.data(); }
EMSCRIPTEN_KEEPALIVE unsigned lucha_frame_slots() { return static_cast<unsigned>(engine::kFrames); }
EMSCRIPTEN_KEEPALIVE double lucha_frame_count() { return static_cast<double>(engine::g_FrameCount); }
EMSCRIPTEN_KEEPALIVE double lucha_frames_presented() { return static_cast<double>(engine::g_Presented); }

}
#endif
