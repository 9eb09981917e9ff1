#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

enum class KeyCode : std::uint8_t { None, Escape, Back, Return, Backspace, Space, F11, Left, Right, Up, Down, P, Count };

// The primary pointer (mouse or first finger) and keys, as seen by game code
// during one frame. Platforms feed it between frames; a press the UI takes is
// hidden from game code until the pointer is released.
class Input {
public:
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    // Screen pixels, origin at the bottom-left corner, y up.
    static Vector3 mousePosition();
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    // Text typed this frame (UTF-8), for input fields.
    static const std::string& inputString();

    // The UI calls this when it takes the press that started this frame.
    static void ClaimPointer();
    static bool IsPointerClaimed();
    // Raw pointer state, ignoring claims (the UI itself reads it).
    static bool RawPointerDown();
    static bool RawPointerHeld();
    static bool RawPointerUp();

    // Platform side. Events queue and are applied one transition per frame,
    // so a press and release in the same frame are both seen.
    static void QueuePointer(bool down, Vector2 screenPixelsBottomLeft);
    static void QueuePointerMove(Vector2 screenPixelsBottomLeft);
    static void QueueKey(KeyCode key, bool down);
    static void QueueText(std::string_view utf8);
    // Called by the frame driver before each Runtime::Frame.
    static void BeginFrame();
    static void Reset();
};

// The drawable size in pixels; set by the platform.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int width, int height);
};

}  // namespace engine
