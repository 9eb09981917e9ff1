#include "engine/core/Input.h"

#include <array>
#include <deque>

namespace engine {
namespace {

struct PointerEvent {
    enum Kind : std::uint8_t { Down, Up, Move } kind;
    Vector2 position;
};

struct InputState {
    bool held = false, down = false, up = false, claimed = false;
    Vector2 position;
    std::deque<PointerEvent> pending;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyHeld{}, keyDown{}, keyQueuedDown{}, keyQueuedUp{};
    std::string text, pendingText;
    int width = 540, height = 960;
};

InputState& S() {
    static InputState s;
    return s;
}

size_t Idx(KeyCode k) { return static_cast<size_t>(k); }

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down && !S().claimed; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held && !S().claimed; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up && !S().claimed; }
Vector3 Input::mousePosition() { return {S().position.x, S().position.y, 0}; }
bool Input::GetKeyDown(KeyCode key) { return S().keyDown[Idx(key)]; }
bool Input::GetKey(KeyCode key) { return S().keyHeld[Idx(key)]; }
const std::string& Input::inputString() { return S().text; }

void Input::ClaimPointer() {
    if (S().down) S().claimed = true;
}
bool Input::IsPointerClaimed() { return S().claimed; }
bool Input::RawPointerDown() { return S().down; }
bool Input::RawPointerHeld() { return S().held; }
bool Input::RawPointerUp() { return S().up; }

void Input::QueuePointer(bool down, Vector2 pos) { S().pending.push_back({down ? PointerEvent::Down : PointerEvent::Up, pos}); }
void Input::QueuePointerMove(Vector2 pos) {
    auto& q = S().pending;
    // Consecutive moves collapse: only the latest position matters.
    if (!q.empty() && q.back().kind == PointerEvent::Move) q.back().position = pos;
    else q.push_back({PointerEvent::Move, pos});
}
void Input::QueueKey(KeyCode key, bool down) {
    if (down) S().keyQueuedDown[Idx(key)] = true;
    else S().keyQueuedUp[Idx(key)] = true;
}
void Input::QueueText(std::string_view utf8) { S().pendingText.append(utf8); }

void Input::BeginFrame() {
    InputState& s = S();
    // A release ends the claim only after the frame that saw it.
    if (s.up) s.claimed = false;
    s.down = s.up = false;
    // Apply moves freely, but at most one press transition per frame.
    while (!s.pending.empty()) {
        PointerEvent e = s.pending.front();
        if (e.kind == PointerEvent::Move) {
            s.position = e.position;
            s.pending.pop_front();
            continue;
        }
        if (s.down || s.up) break;
        s.pending.pop_front();
        s.position = e.position;
        if (e.kind == PointerEvent::Down && !s.held) {
            s.held = true;
            s.down = true;
        } else if (e.kind == PointerEvent::Up && s.held) {
            s.held = false;
            s.up = true;
        }
    }
    for (size_t i = 0; i < s.keyDown.size(); ++i) {
        s.keyDown[i] = s.keyQueuedDown[i] && !s.keyHeld[i];
        if (s.keyQueuedDown[i]) s.keyHeld[i] = true;
        if (s.keyQueuedUp[i]) s.keyHeld[i] = false;
        s.keyQueuedDown[i] = s.keyQueuedUp[i] = false;
    }
    s.text.swap(s.pendingText);
    s.pendingText.clear();
}

void Input::Reset() {
    int w = S().width, h = S().height;
    S() = InputState{};
    S().width = w;
    S().height = h;
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return 160.0f; }
void Screen::SetSize(int width, int height) {
    S().width = width;
    S().height = height;
}

}  // namespace engine
