/*
 * Starts routines, resumes them when their waits end and frees them afterwards. Launch adds an
 * entry and runs the body at once up to its first wait; later ResumeFixed and ResumeFrame walk the
 * entries and resume those that Ready accepts. A child that ends wakes its waiting parent on the
 * spot. Stopping or finishing only marks an entry, and Sweep frees it when no routine is running,
 * so indices and promises stay usable during a pass.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Set while the fixed-step resume pass runs: a routine that waits for the
// fixed update from inside FixedUpdate resumes at the end of that same step,
// one that waits from the resume pass itself at the end of the next.
bool g_InFixedResumePass = false;

// Frame lengths and waits are floats summed into a double clock, so 25 frames
// of 0.02 s add up to a hair under 0.5 s. The slack lets a wait end on the
// frame whose time reaches it; it is far below any frame's length.
constexpr double kWaitSlack = 1e-4;
}  // namespace

// Rethrows to learn the exception's type. Because nothing leaves this function, a throwing routine
// ends alone and its entry is swept like a finished one.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
    finished = true;
}

void SuspendRoutine(Routine::promise_type& p, RoutineWait wait) {
    p.wait = wait;
    p.suspendedFrame = Time::frameCount();
    p.suspendedFixedStep = Time::fixedStepCount();
    // With a step count of 7, a wait from inside the step stores 6, so the pass that ends this
    // step finds 7 > 6. A wait from the pass itself stores 7 and needs step 8. The test for zero
    // keeps the unsigned count from wrapping.
    if (wait == RoutineWait::FixedUpdate && Time::inFixedTimeStep() && !g_InFixedResumePass && p.suspendedFixedStep > 0)
        --p.suspendedFixedStep;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    SuspendRoutine(p, RoutineWait::Seconds);
    p.resumeAt = Time::time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    SuspendRoutine(p, RoutineWait::SecondsRealtime);
    p.resumeAt = Time::unscaledTime() + seconds;
}

bool Routine::await_suspend(Handle parent) {
    auto& pp = parent.promise();
    if (!pp.scheduler) {
        // Awaited outside any scheduler: run the child to completion inline is
        // impossible, so the child is simply dropped.
        Reset();
        return false;
    }
    // Runs the child up to its first wait. If it has already ended, the parent goes on without
    // suspending.
    RoutineHandle child = pp.scheduler->StartChild(pp, std::move(*this));
    if (!pp.scheduler->IsRunning(child)) return false;
    // Must come after the child has started. A child that ends during its start then finds the
    // parent's wait still None, and NotifyParent does not resume a parent that is still running.
    SuspendRoutine(pp, RoutineWait::Child);
    pp.child = child;
    return true;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) { return Launch(owner, std::move(routine), 0); }

RoutineHandle RoutineScheduler::StartChild(Routine::promise_type& parent, Routine child) {
    return Launch(parent.owner, std::move(child), parent.id);
}

RoutineHandle RoutineScheduler::Launch(Component* owner, Routine routine, RoutineHandle parent) {
    Routine::Handle h = routine.Release();
    // Zero means that nothing was started; real ids begin at 1.
    if (!h) return 0;
    auto& p = h.promise();
    p.scheduler = this;
    p.owner = owner;
    p.id = m_NextId++;
    m_Entries.push_back({h, p.id, parent, false});
    ResumeEntry(m_Entries.size() - 1);
    // Still readable if the routine has just finished, because its frame lives until a sweep.
    return p.id;
}

void RoutineScheduler::ResumeEntry(size_t index) {
    // A copy, since the resumed body may start routines and make m_Entries reallocate. The index
    // stays good because Sweep removes nothing while m_PassDepth is above zero.
    Entry e = m_Entries[index];
    if (e.killed) return;
    auto& p = e.handle.promise();
    p.wait = RoutineWait::None;
    // A depth and not a flag, because a routine can start or wake another one while it runs
    // itself.
    ++m_PassDepth;
    e.handle.resume();
    --m_PassDepth;
    if (p.finished) {
        m_Entries[index].killed = true;
        m_NeedsSweep = true;
        // The parent resumes within the same call, so a chain of routines that end one after
        // another unwinds in one pass.
        if (e.parent) NotifyParent(e.parent);
    }
}

// Leaves alone a parent that was swept, was stopped or is not waiting on a child.
void RoutineScheduler::NotifyParent(RoutineHandle parent) {
    int idx = Find(parent);
    if (idx < 0) return;
    const Entry& pe = m_Entries[static_cast<size_t>(idx)];
    if (pe.killed) return;
    auto& pp = pe.handle.promise();
    if (pp.wait == RoutineWait::Child) ResumeEntry(static_cast<size_t>(idx));
}

// Gives -1 for an id whose entry has been swept, so old handles can be passed in without harm.
int RoutineScheduler::Find(RoutineHandle id) const {
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].id == id) return static_cast<int>(i);
    return -1;
}

// Repeats itself down the chain: if 6 is a child of 5 and 7 a child of 6, stopping 5 marks all
// three. Unknown or already stopped ids are ignored.
void RoutineScheduler::Stop(RoutineHandle id) {
    int idx = Find(id);
    if (idx < 0 || m_Entries[static_cast<size_t>(idx)].killed) return;
    m_Entries[static_cast<size_t>(idx)].killed = true;
    m_NeedsSweep = true;
    // A stopped routine takes the routines it is waiting on with it.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].parent == id && !m_Entries[i].killed) Stop(m_Entries[i].id);
}

// Need not follow children, because StartChild gives a child its parent's owner and the same test
// catches it.
void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : m_Entries) {
        if (!e.killed && e.handle.promise().owner == owner) {
            e.killed = true;
            m_NeedsSweep = true;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle id) const {
    int idx = Find(id);
    return idx >= 0 && !m_Entries[static_cast<size_t>(idx)].killed;
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (const auto& e : m_Entries)
        if (!e.killed) ++n;
    return n;
}

// Frame waits also require a later frame, so a wait of 0 seconds begun in frame 10 ends in frame
// 11 at the earliest.
bool RoutineScheduler::Ready(const Routine::promise_type& p, bool fixedPass) const {
    switch (p.wait) {
        case RoutineWait::FixedUpdate: return fixedPass && Time::fixedStepCount() > p.suspendedFixedStep;
        case RoutineWait::Seconds:
            return !fixedPass && Time::frameCount() > p.suspendedFrame && Time::time() + kWaitSlack >= p.resumeAt;
        case RoutineWait::SecondsRealtime:
            return !fixedPass && Time::frameCount() > p.suspendedFrame &&
                   Time::unscaledTime() + kWaitSlack >= p.resumeAt;
        case RoutineWait::NextFrame: return !fixedPass && Time::frameCount() > p.suspendedFrame;
        // The predicate runs only once the frame test has passed; an empty one never becomes
        // ready.
        case RoutineWait::Until: return !fixedPass && Time::frameCount() > p.suspendedFrame && p.until && p.until();
        case RoutineWait::None:
        // Not polled: NotifyParent wakes these when the child ends.
        case RoutineWait::Child: return false;
    }
    return false;
}

void RoutineScheduler::ResumeFixed() {
    g_InFixedResumePass = true;
    // Fixed before the loop: routines started during the pass have already run to their first wait
    // in Launch and are not visited again. Entries are indexed afresh each time because the vector
    // may move.
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (!m_Entries[i].killed && Ready(m_Entries[i].handle.promise(), true)) ResumeEntry(i);
    }
    g_InFixedResumePass = false;
    Sweep();
}

void RoutineScheduler::ResumeFrame() {
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (!m_Entries[i].killed && Ready(m_Entries[i].handle.promise(), false)) ResumeEntry(i);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Destroying a coroutine that is still running is undefined, so the marks are kept for a later
    // sweep.
    if (!m_NeedsSweep || m_PassDepth > 0) return;
    m_NeedsSweep = false;
    size_t out = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].killed) {
            m_Entries[i].handle.destroy();
        } else {
            // Live entries slide down over the freed ones and keep their starting order: killed,
            // A, killed, B becomes A, B.
            m_Entries[out++] = m_Entries[i];
        }
    }
    m_Entries.resize(out);
}

// Destroys every frame at once, without the depth check that Sweep makes, so it must not be called
// from inside a running routine.
void RoutineScheduler::Clear() {
    for (auto& e : m_Entries) e.handle.destroy();
    m_Entries.clear();
    m_NeedsSweep = false;
}

}  // namespace engine
