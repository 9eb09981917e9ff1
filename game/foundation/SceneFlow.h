#pragma once
#include <string>

// What the bottom of the game asks of the scene flow, which sits above it:
// the flow registers itself while it lives, and foundation code asks
// through this rather than including the flow.
class SceneFlow {
public:
    // The live flow, or null (tools, tests without one).
    static SceneFlow* Current() { return s_Current; }

    virtual void GoToInterload(const std::string& sceneAfterInter) = 0;
    virtual bool IsOnGameplayScene() const = 0;

protected:
    SceneFlow() = default;
    virtual ~SceneFlow() = default;
    SceneFlow(const SceneFlow&) = delete;
    SceneFlow& operator=(const SceneFlow&) = delete;
    static void SetCurrent(SceneFlow* flow) { s_Current = flow; }
    static void ClearCurrent(const SceneFlow* flow) {
        if (s_Current == flow) s_Current = nullptr;
    }

private:
    static inline SceneFlow* s_Current = nullptr;
};
