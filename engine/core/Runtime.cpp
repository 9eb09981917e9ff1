#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tasks/MainThreadQueue.h"

namespace engine {
namespace {
Runtime* g_Current = nullptr;
}

void Runtime::RunHook(std::vector<Component*>& list, void (Component::*hook)(), std::uint8_t bit) {
    // Components start only between passes; what a pass finds appended was
    // resumed by a hook of this pass, and runs in it.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // isActiveAndEnabled, without the call (m_GameObject is set on every listed component).
        if (!c || !c->m_Enabled || c->m_DestroyRequested || !c->m_GameObject->activeInHierarchy()) continue;
        (c->*hook)();
        if (c->m_EmptyHooks & bit) {
            list[i] = nullptr;
            c->m_Lists = static_cast<std::uint8_t>(c->m_Lists & ~bit);
            m_LiveDirty = true;
        }
    }
}

Runtime::Runtime() {
    if (g_Current) {
        Log::Error("A second Runtime was created; the first one stays current");
    } else {
        g_Current = this;
        // Work posted for an earlier world must not run in this one.
        MainThreadQueue::Clear();
        PlayerPrefs::SetFrameDriven(true);
    }
    SceneManager::state().active = Scene{};
    SceneManager::state().hasPending = false;
}

Runtime::~Runtime() {
    // Components first (their OnDestroy may still talk to systems), then systems.
    std::vector<GameObject*> roots;
    for (auto& o : m_Objects)
        if (!o->transform()->parent()) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    m_FixedList.clear();
    m_UpdateList.clear();
    m_LateList.clear();
    m_StartQueue.clear();
    m_Objects.clear();
    m_DeadComponents.clear();
    m_Routines.Clear();
    m_Systems.clear();
    SceneManager::state().active = Scene{};
    SceneManager::state().hasPending = false;
    if (g_Current == this) {
        g_Current = nullptr;
        // Writes made after the last frame: handed over now, then by the writer's timer.
        PlayerPrefs::Commit();
        PlayerPrefs::SetFrameDriven(false);
        // What outlives a world only by being global goes with it: the scene
        // builders, the driver's sections and commands (they capture this
        // world's objects) and continuations posted for it.
        SceneManager::ClearRegistrations();
        SceneManager::sceneLoaded().Clear();
        Automation::Clear();
        MainThreadQueue::Clear();
    }
}

Runtime* Runtime::Current() { return g_Current; }

void Runtime::ForEachSystem(void (RuntimeSystem::*hook)()) {
    // Index loop: a hook may make a system (the first physics object made
    // by a UI click), which would move the vector under a range loop.
    for (size_t i = 0; i < m_Systems.size(); ++i) (m_Systems[i].get()->*hook)();
}

size_t Runtime::LiveObjectCount() const {
    return static_cast<size_t>(std::count_if(m_Objects.begin(), m_Objects.end(),
                                             [](const auto& o) { return !o->IsDestroyed(); }));
}

GameObject* Runtime::AdoptObject(std::unique_ptr<GameObject> object) {
    m_Objects.push_back(std::move(object));
    return m_Objects.back().get();
}

void Runtime::ListForUpdate(Component* c) {
    c->m_Lists |= Component::kUpdateHook;
    m_UpdateList.push_back(c);
}

void Runtime::ComponentAttached(Component* c) {
    if (c->m_GameObject->activeInHierarchy() && !c->m_GameObject->IsDestroyed()) Activate(c);
}

void Runtime::Activate(Component* c) {
    if (!c->m_Awoken) {
        c->m_Awoken = true;
        c->Awake();
        if (c->m_DestroyRequested || !c->m_GameObject->activeInHierarchy()) return;
    }
    if (c->m_Enabled && !c->m_EnabledCalled) {
        c->m_EnabledCalled = true;
        c->OnEnable();
    }
    if (c->m_Enabled && !c->m_Started) QueueStart(c);
}

void Runtime::Deactivate(Component* c) {
    m_Routines.StopAll(c);
    if (c->m_EnabledCalled) {
        c->m_EnabledCalled = false;
        c->OnDisable();
    }
}

void Runtime::QueueStart(Component* c) {
    if (c->m_InStartQueue) return;
    c->m_InStartQueue = true;
    m_StartQueue.push_back(c);
}

void Runtime::FlushStarts() {
    // Start may create components that must also start before this frame's Update.
    for (size_t i = 0; i < m_StartQueue.size(); ++i) {
        Component* c = m_StartQueue[i];
        c->m_InStartQueue = false;
        // An object destroyed before its first frame never starts.
        if (c->m_Started || c->m_DestroyRequested || c->m_GameObject->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        c->m_Started = true;
        if (c->WantsUpdate() && !c->m_Registered) {
            c->m_Registered = true;
            c->m_Lists = Component::kFixedUpdateHook | Component::kUpdateHook | Component::kLateUpdateHook;
            m_FixedList.push_back(c);
            m_UpdateList.push_back(c);
            m_LateList.push_back(c);
        }
        c->Start();
    }
    // Components not ready stay out; they are queued again when activated.
    m_StartQueue.clear();
}

void Runtime::RunFixedSteps() {
    m_Time.accumulator += m_Time.deltaTime;
    while (m_Time.accumulator >= m_Time.fixedDeltaTime) {
        m_Time.accumulator -= m_Time.fixedDeltaTime;
        m_Time.fixedTime += m_Time.fixedDeltaTime;
        ++m_Time.fixedStepCount;
        m_Time.inFixedStep = true;
        FlushStarts();
        RunHook(m_FixedList, &Component::FixedUpdate, Component::kFixedUpdateHook);
        // Index loop: a system may be made from inside another's hook.
        for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->FixedStep(m_Time.fixedDeltaTime);
        m_Routines.ResumeFixed();
        m_Time.inFixedStep = false;
    }
}

void Runtime::Frame(float unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    m_Time.unscaledDeltaTime = unscaledDelta;
    m_Time.unscaledTime += unscaledDelta;
    ++m_Time.frameCount;
    m_Time.deltaTime = std::min(unscaledDelta, m_Time.maximumDeltaTime) * m_Time.timeScale;
    m_Time.time += m_Time.deltaTime;

    MainThreadQueue::RunPending();
    ForEachSystem(&RuntimeSystem::BeginFrame);
    FlushStarts();
    RunFixedSteps();
    ForEachSystem(&RuntimeSystem::BeforeUpdate);
    FlushStarts();
    RunHook(m_UpdateList, &Component::Update, Component::kUpdateHook);
    m_Routines.ResumeFrame();
    RunHook(m_LateList, &Component::LateUpdate, Component::kLateUpdateHook);
    ForEachSystem(&RuntimeSystem::EndFrame);
    ProcessDestroyQueue();
    ApplyPendingSceneLoad();
    // This frame's preference writes go to disk together, off this thread.
    PlayerPrefs::Commit();
}

void Runtime::QueueDestroy(GameObject* object) {
    if (object->m_DestroyRequested) return;
    m_DestroyObjects.push_back(object);
    // Mark the subtree now so lookups stop finding it this frame.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->m_DestroyRequested = true;
        for (Transform* t : o->transform()->children()) stack.push_back(t->gameObject());
    }
}

void Runtime::QueueDestroy(Component* component) {
    if (component->m_DestroyRequested) return;
    if (component == component->m_GameObject->transform()) {
        QueueDestroy(component->m_GameObject);
        return;
    }
    component->m_DestroyRequested = true;
    m_DestroyComponents.push_back(component);
}

void Runtime::TearDownComponent(Component* c) {
    Deactivate(c);
    // Only components that woke get OnDestroy, as in the engines this mirrors.
    if (c->m_Awoken && c != c->m_GameObject->transform()) c->OnDestroy();
    // Its list entries go at the next compaction, before anything is freed
    // (a search per component made a scene's end quadratic).
    if (c->m_Lists) {
        c->m_Lists = 0;
        m_LiveDirty = true;
    }
    // Out of the start queue at the next compaction too.
    if (c->m_InStartQueue) {
        c->m_InStartQueue = false;
        m_StartQueueDirty = true;
    }
}

void Runtime::DestroyNow(GameObject* object) {
    if (object->m_TornDown) return;
    object->m_DestroyRequested = true;
    // Children go first so a parent's OnDestroy sees a consistent subtree gone.
    while (!object->transform()->children().empty()) DestroyNow(object->transform()->children().back()->gameObject());
    for (size_t i = object->m_Components.size(); i-- > 0;) {
        Component* c = object->m_Components[i].get();
        c->m_DestroyRequested = true;
        TearDownComponent(c);
    }
    object->transform()->DetachFromParent();
    Transform::HierarchyChanged();  // a root has no parent to detach from, and its components go too
    // The components are freed with the object in CompactObjects, once the
    // whole batch has ended: a later OnDestroy of the batch (a parent's, or
    // another root's) may still reach them.
    object->m_TornDown = true;
    m_ObjectsDirty = true;
}

void Runtime::ProcessDestroyQueue() {
    // A destroy hook may destroy more; loop until the queues are empty.
    while (!m_DestroyComponents.empty() || !m_DestroyObjects.empty()) {
        std::vector<Component*> comps;
        comps.swap(m_DestroyComponents);
        for (Component* c : comps) {
            GameObject* go = c->m_GameObject;
            if (go->m_TornDown) continue;  // the whole object already went
            TearDownComponent(c);
            auto it = std::find_if(go->m_Components.begin(), go->m_Components.end(),
                                   [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            if (it == go->m_Components.end()) continue;
            m_DeadComponents.push_back(std::move(*it));
            go->m_Components.erase(it);
            Transform::HierarchyChanged();
        }
        std::vector<GameObject*> objs;
        objs.swap(m_DestroyObjects);
        for (GameObject* o : objs) {
            if (o->m_TornDown) continue;  // went with its parent
            DestroyNow(o);
        }
    }
    CompactObjects();
}

void Runtime::CompactObjects() {
    if (m_LiveDirty) {
        // Left out: hooks found empty (null) and components torn down (off every list).
        auto off = [](std::uint8_t bit) { return [bit](const Component* c) { return !c || !(c->m_Lists & bit); }; };
        std::erase_if(m_FixedList, off(Component::kFixedUpdateHook));
        std::erase_if(m_UpdateList, off(Component::kUpdateHook));
        std::erase_if(m_LateList, off(Component::kLateUpdateHook));
        m_LiveDirty = false;
    }
    if (m_StartQueueDirty) {
        std::erase_if(m_StartQueue, [](const Component* c) { return !c->m_InStartQueue; });
        m_StartQueueDirty = false;
    }
    if (m_ObjectsDirty) {
        std::erase_if(m_Objects, [](const std::unique_ptr<GameObject>& o) { return o->m_TornDown; });
        m_ObjectsDirty = false;
    }
    m_DeadComponents.clear();
}

void Runtime::ApplyPendingSceneLoad() {
    auto& st = SceneManager::state();
    if (!st.hasPending) return;
    if (st.gate && !st.gate(st.pending)) return;
    st.hasPending = false;
    std::string name = std::move(st.pending);
    auto it = st.builders.find(name);
    if (it == st.builders.end()) return;

    ForEachSystem(&RuntimeSystem::SceneUnloading);
    ProcessDestroyQueue();
    std::vector<GameObject*> roots;
    for (auto& o : m_Objects)
        if (!o->transform()->parent() && o->m_SceneHandle != SceneManager::kPersistentHandle) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    CompactObjects();

    st.active = Scene{name, st.nextHandle++};
    Log::Info("Scene loaded: " + name);
    Scene scene = st.active;
    it->second(scene);
    ForEachSystem(&RuntimeSystem::SceneLoaded);
    st.loaded.Invoke(scene);
}

}  // namespace engine
