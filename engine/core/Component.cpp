#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

Transform* Component::transform() const { return m_GameObject ? m_GameObject->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string kNone;
    return m_GameObject ? m_GameObject->name() : kNone;
}

bool Component::isActiveAndEnabled() const {
    return m_Enabled && !m_DestroyRequested && m_GameObject && m_GameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    Runtime* rt = Runtime::Current();
    if (!rt || !m_GameObject || !m_GameObject->activeInHierarchy() || m_DestroyRequested) return;
    if (enabled)
        rt->Activate(this);
    else
        rt->Deactivate(this);
}

void Component::ResumeUpdate() {
    m_EmptyHooks = static_cast<std::uint8_t>(m_EmptyHooks & ~kUpdateHook);
    if (Runtime* rt = Runtime::Current(); rt && m_Registered && !(m_Lists & kUpdateHook) && !m_DestroyRequested)
        rt->ListForUpdate(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Runtime* rt = Runtime::Current();
    // Like the engines this mirrors: an inactive component cannot start routines.
    if (!rt || !isActiveAndEnabled()) return 0;
    return rt->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Runtime* rt = Runtime::Current()) rt->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Runtime* rt = Runtime::Current()) rt->routines().StopAll(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    Runtime* rt = Runtime::Current();
    return rt && handle != 0 && rt->routines().IsRunning(handle);
}

}  // namespace engine
