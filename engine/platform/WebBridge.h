#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace engine {

// What the page (web/lucha-page.js) and the program say to each other in the
// browser build: the frame loop the browser drives, the driver's JSON lines,
// the frame timings and allocation counts the bench reads, and a request to
// copy the data folder into IndexedDB.
class WebBridge {
public:
    using DriverHandler = std::function<std::string(const std::string& line)>;

    // Answers window.lucha.send(line); the page persists the data folder
    // before it hands the answer on.
    static void SetDriver(DriverHandler handler);
    // Hands the loop to the browser: `frame` runs once per animation frame
    // until it returns false. Never returns.
    [[noreturn]] static void RunMainLoop(std::function<bool()> frame);
    // Asks the page to copy the data folder into IndexedDB soon (after a
    // flush the game made, e.g. on going to the background).
    static void RequestPersist();
    // True while a save is not yet in IndexedDB: the preferences' writer has
    // not committed what a frame handed it, or the page has not yet copied a
    // write made to the data folder. The loop shows no new picture meanwhile,
    // since the tab may be closed the moment the player sees one.
    static bool SavesInFlight();
    // After a frame is presented: the page notes when each scene first drew
    // (the bench's time to the title's first frame); counted for the tests.
    static void FrameDrawn(const std::string& scene);
    // Counts global allocations (replaced operator new in the web build).
    static unsigned long long AllocationCount();
};

// The platform of the browser build: SDL2's Emscripten video (WebGL, touch,
// mouse, keys, canvas resizes) with a hidden tab pausing the game.
std::unique_ptr<Platform> CreateWebPlatform();

}  // namespace engine
