#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine_test {

using engine::Component;
using engine::GameObject;
using engine::Vector3;

inline constexpr float kFrame = 1.0f / 60;

// Hook calls of every Probe, as "name.Hook", in the order they happened.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A component that records its hooks and can run a test's code in any of them.
class Probe : public Component {
public:
    std::string tag;
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onFixed, onLate, onEnable, onDisable, onDestroy;
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

    explicit Probe(std::string t = "") : tag(std::move(t)) {}

    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", onEnable); }
    void Start() override { Hook("Start", onStart); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Hook("FixedUpdate", onFixed, false);
    }
    void Update() override {
        ++updates;
        Hook("Update", onUpdate, false);
    }
    void LateUpdate() override {
        ++lateUpdates;
        Hook("LateUpdate", onLate, false);
    }
    void OnDisable() override { Hook("OnDisable", onDisable); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }

    // Per-frame hooks are only recorded when asked, to keep the call log short.
    bool logFrames = false;

private:
    void Hook(const char* name, std::function<void(Probe&)>& fn, bool always = true) {
        if (always || logFrames) Calls().push_back(Label() + "." + name);
        if (fn) fn(*this);
    }
    std::string Label() const { return tag.empty() ? name() : tag; }
};

class EngineTest : public testing::Test {
protected:
    engine::Runtime rt;

    EngineTest() { Calls().clear(); }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) rt.Frame(dt);
    }

    static Probe* Make(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<Probe>();
    }

    // The call log since the last look, then cleared.
    static std::vector<std::string> TakeCalls() {
        std::vector<std::string> out;
        out.swap(Calls());
        return out;
    }
};

using Strings = std::vector<std::string>;

}  // namespace engine_test
