#pragma once
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

// Keeps the suspended routines of every component and resumes each at its
// point of the frame. Killing a routine marks it; its frame is destroyed at
// the next sweep, so a routine may stop its own owner safely.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    RoutineHandle StartChild(Routine::promise_type& parent, Routine child);
    void Stop(RoutineHandle id);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle id) const;
    size_t RunningCount() const;

    // After each fixed step.
    void ResumeFixed();
    // After Update: frame, time and predicate waits.
    void ResumeFrame();
    void Clear();

private:
    struct Entry {
        Routine::Handle handle;
        RoutineHandle id;
        RoutineHandle parent;
        bool killed;
    };
    RoutineHandle Launch(Component* owner, Routine routine, RoutineHandle parent);
    void ResumeEntry(size_t index);
    bool Ready(const Routine::promise_type& p, bool fixedPass) const;
    void NotifyParent(RoutineHandle parent);
    int Find(RoutineHandle id) const;
    void Sweep();

    std::vector<Entry> m_Entries;
    RoutineHandle m_NextId = 1;
    int m_PassDepth = 0;
    bool m_NeedsSweep = false;
};

}  // namespace engine
