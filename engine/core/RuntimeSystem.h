#pragma once

namespace engine {

// An engine service stepped by the Runtime at fixed points of the frame
// (physics, UI input, audio). Systems live as long as their Runtime.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void BeginFrame() {}
    // After the components' FixedUpdate of each step, before fixed routines.
    virtual void FixedStep(float /*dt*/) {}
    // Before the components' Update (the UI takes its presses here).
    virtual void BeforeUpdate() {}
    virtual void EndFrame() {}
    virtual void SceneUnloading() {}
    virtual void SceneLoaded() {}
};

}  // namespace engine
