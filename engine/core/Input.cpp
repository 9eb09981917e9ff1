/*
 * Turns the pointer, key and text events queued between frames into one steady picture for each
 * frame. The Queue functions only store into a single static state; BeginFrame then moves what is
 * pending into the held, down and up flags that the getters read. Those answers therefore stay put
 * until the next BeginFrame or Reset, except that a claim hides the press from the GetMouseButton
 * functions at once, while the Raw ones still show it. Nothing here locks, so feeding and reading
 * must not run at the same time.
 */
#include "engine/core/Input.h"

#include <array>

namespace engine {
namespace {

struct PointerEvent {
    enum Kind : std::uint8_t { Down, Up, Move } kind;
    Vector2 position;
};

// Pointer events waiting for their frame. Fixed capacity, so feeding input
// never allocates; when it is full the oldest move is the one to lose.
class PointerQueue {
public:
    bool empty() const { return m_Count == 0; }
    PointerEvent& front() { return m_Items[m_Head]; }
    // Valid only while the queue is not empty. The index wraps: with m_Head 255 and two events,
    // the newest is at (255 + 2 - 1) % 256 = 0.
    PointerEvent& back() { return m_Items[(m_Head + m_Count - 1) % kCapacity]; }
    void pop_front() {
        m_Head = (m_Head + 1) % kCapacity;
        --m_Count;
    }
    // The new event is always stored. If a full queue holds no move to drop, its oldest press or
    // release goes instead.
    void push_back(PointerEvent e) {
        if (m_Count == kCapacity) DropOldestMove();
        if (m_Count == kCapacity) pop_front();
        m_Items[(m_Head + m_Count) % kCapacity] = e;
        ++m_Count;
    }

private:
    // Closes the gap by shifting the later events one slot towards the head, so the rest keep
    // their order. Changes nothing when no move is queued.
    void DropOldestMove() {
        for (size_t i = 0; i < m_Count; ++i) {
            size_t at = (m_Head + i) % kCapacity;
            if (m_Items[at].kind != PointerEvent::Move) continue;
            for (size_t j = i; j + 1 < m_Count; ++j)
                m_Items[(m_Head + j) % kCapacity] = m_Items[(m_Head + j + 1) % kCapacity];
            --m_Count;
            return;
        }
    }
    static constexpr size_t kCapacity = 256;
    std::array<PointerEvent, kCapacity> m_Items{};
    size_t m_Head = 0, m_Count = 0;
};

struct InputState {
    // A claim outlasts held by one frame, so the release of a claimed press is hidden from game
    // code as well.
    bool held = false, down = false, up = false, claimed = false;
    Vector2 position;
    PointerQueue pending;
    // Keys queue as flags, not as ordered events, so several presses of one key between two frames
    // count as one.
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
    // Works only in the frame where the press began; a call in the middle of a drag changes
    // nothing.
    if (S().down) S().claimed = true;
}
bool Input::IsPointerClaimed() { return S().claimed; }
bool Input::RawPointerDown() { return S().down; }
bool Input::RawPointerHeld() { return S().held; }
bool Input::RawPointerUp() { return S().up; }

void Input::QueuePointer(bool down, Vector2 pos) { S().pending.push_back({down ? PointerEvent::Down : PointerEvent::Up, pos}); }
// Only the newest event is looked at, so a move never merges across a press or release, and each
// of those keeps its own position.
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
        // A second transition waits for the next frame, and everything behind it waits too. Down,
        // Up, Move queued together give down in one frame, then up and the moved position in the
        // next.
        if (s.down || s.up) break;
        s.pending.pop_front();
        s.position = e.position;
        // A Down while held, or an Up while not held, changes only the position and does not use
        // up this frame's transition.
        if (e.kind == PointerEvent::Down && !s.held) {
            s.held = true;
            s.down = true;
        } else if (e.kind == PointerEvent::Up && s.held) {
            s.held = false;
            s.up = true;
        }
    }
    for (size_t i = 0; i < s.keyDown.size(); ++i) {
        // Tested before keyHeld changes, so repeated key-down events from a key that is still held
        // are not new presses.
        s.keyDown[i] = s.keyQueuedDown[i] && !s.keyHeld[i];
        if (s.keyQueuedDown[i]) s.keyHeld[i] = true;
        // Applied after the press, so a key tapped between two frames shows keyDown for one frame
        // and ends up not held.
        if (s.keyQueuedUp[i]) s.keyHeld[i] = false;
        s.keyQueuedDown[i] = s.keyQueuedUp[i] = false;
    }
    // Typed text lasts one frame: the swap brings in the pending text, and the clear drops what
    // the last frame showed.
    s.text.swap(s.pendingText);
    s.pendingText.clear();
}

// Forgets held keys, queued events and any claim, but keeps the screen size, which is not input.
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
