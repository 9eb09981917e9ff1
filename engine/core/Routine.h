/*
 * Defines the coroutine type for sequences that spread over frames, and the objects such a
 * coroutine can co_await. Each wait writes its kind and its start into the coroutine's promise,
 * and the scheduler reads them there to decide when to resume. A Routine owns its coroutine frame
 * until Release gives it up; from then on the scheduler destroys it.
 */
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

using RoutineHandle = std::uint64_t;

enum class RoutineWait : std::uint8_t { None, Seconds, SecondsRealtime, NextFrame, FixedUpdate, Until, Child };

// A waiting routine: a coroutine owned by a component, resumed by the
// Runtime's scheduler. It never resumes once its component or object is gone
// or disabled.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        // The scheduler fills in scheduler, owner and id before the first resume; until then they
        // are empty.
        RoutineScheduler* scheduler = nullptr;
        Component* owner = nullptr;
        RoutineHandle id = 0;
        RoutineWait wait = RoutineWait::None;
        // The clock reading at which a timed wait ends. Seconds and SecondsRealtime measure it on
        // different clocks.
        double resumeAt = 0;
        // Where the wait began. Frame waits need a later frame than this, which stops a routine
        // from resuming twice in one pass.
        std::uint64_t suspendedFrame = 0;
        std::uint64_t suspendedFixedStep = 0;
        std::function<bool()> until;
        RoutineHandle child = 0;
        bool finished = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // The body does not run on creation, so the promise is complete before the first co_await
        // reads it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the promise readable, so finished can be checked
        // after the last resume. The frame must then be destroyed explicitly.
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    // Emptying the source leaves one owner, so the frame is not destroyed twice.
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // The caller takes over the duty to destroy the frame.
    Handle Release() { return std::exchange(m_Handle, {}); }
    explicit operator bool() const { return static_cast<bool>(m_Handle); }

    // `co_await SubRoutine()` runs the child under the same owner and resumes
    // the caller when it ends.
    bool await_ready() const noexcept { return !m_Handle; }
    // Returns false when the parent should carry on at once instead of suspending.
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

void SuspendRoutine(Routine::promise_type& p, RoutineWait wait);

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SuspendRoutine(h.promise(), RoutineWait::NextFrame); }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SuspendRoutine(h.promise(), RoutineWait::FixedUpdate); }
    void await_resume() const noexcept {}
};

// Checked once per frame after Update, from the frame after it starts waiting.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        // Moved into the promise because that is where the scheduler looks for it.
        h.promise().until = std::move(predicate);
        SuspendRoutine(h.promise(), RoutineWait::Until);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
