#include <gtest/gtest.h>

#include "tests/engine/EngineFixture.h"

namespace engine_test {
namespace {

TEST_F(EngineTest, HooksRunInOrderWithStartBeforeTheFirstUpdate) {
    Probe* a = Make("A");
    a->logFrames = true;
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake", "A.OnEnable"}));
    rt.Frame(0.02f);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    rt.Frame(0.01f);  // no fixed step yet
    EXPECT_EQ(TakeCalls(), (Strings{"A.Update", "A.LateUpdate"}));
    rt.Frame(0.03f);  // the accumulator now holds two steps
    EXPECT_EQ(TakeCalls(), (Strings{"A.FixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(EngineTest, ComponentsUpdateInTheOrderTheyStarted) {
    Probe* a = Make("A");
    Probe* b = Make("B");
    Probe* c = GameObject::Create("C")->AddComponent<Probe>();
    for (Probe* p : {a, b, c}) p->logFrames = true;
    rt.Frame(0.01f);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable",
                                    "A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update",
                                    "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));
}

// An object made from inside another component's hook: it wakes at once, and
// starts before its own first Update or FixedUpdate, whenever that is.
struct MidFrameCase {
    const char* hook;
    Strings expected;  // the new probe's calls over two frames, "|" between them
};

class MidFrameCreationTest : public EngineTest, public testing::WithParamInterface<MidFrameCase> {};

TEST_P(MidFrameCreationTest, NewObjectStartsBeforeItsFirstUpdate) {
    const MidFrameCase& c = GetParam();
    GameObject* host = GameObject::Create("Host");
    host->SetActive(false);
    Probe* creator = host->AddComponent<Probe>("Creator");
    bool made = false;
    auto make = [&](Probe&) {
        if (made) return;
        made = true;
        Probe* p = GameObject::Create("New")->AddComponent<Probe>();
        p->logFrames = true;
    };
    std::string hook = c.hook;
    if (hook == "Start") creator->onStart = make;
    if (hook == "FixedUpdate") creator->onFixed = make;
    if (hook == "Update") creator->onUpdate = make;
    if (hook == "LateUpdate") creator->onLate = make;
    host->SetActive(true);
    TakeCalls();
    rt.Frame(0.02f);
    Calls().push_back("|");
    rt.Frame(0.02f);
    Strings mine;
    for (const auto& s : TakeCalls())
        if (s == "|" || s.rfind("New.", 0) == 0) mine.push_back(s);
    EXPECT_EQ(mine, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, MidFrameCreationTest,
    testing::Values(
        MidFrameCase{"Start",
                     {"New.Awake", "New.OnEnable", "New.Start", "New.FixedUpdate", "New.Update", "New.LateUpdate", "|",
                      "New.FixedUpdate", "New.Update", "New.LateUpdate"}},
        MidFrameCase{"FixedUpdate",
                     {"New.Awake", "New.OnEnable", "New.Start", "New.Update", "New.LateUpdate", "|",
                      "New.FixedUpdate", "New.Update", "New.LateUpdate"}},
        MidFrameCase{"Update",
                     {"New.Awake", "New.OnEnable", "|", "New.Start", "New.FixedUpdate", "New.Update",
                      "New.LateUpdate"}},
        MidFrameCase{"LateUpdate",
                     {"New.Awake", "New.OnEnable", "|", "New.Start", "New.FixedUpdate", "New.Update",
                      "New.LateUpdate"}}),
    [](const auto& info) { return std::string(info.param.hook); });

TEST_F(EngineTest, InactiveObjectWakesOnlyWhenActivated) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    Probe* p = go->AddComponent<Probe>();
    Frames(2);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(p->updates, 0);
    go->SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake", "A.OnEnable"}));
    rt.Frame(kFrame);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Start"}));
    go->SetActive(false);
    EXPECT_EQ(TakeCalls(), (Strings{"A.OnDisable"}));
    Frames(2);
    EXPECT_EQ(p->updates, 1);
    go->SetActive(true);
    rt.Frame(kFrame);
    // Awake and Start happen once in a component's life.
    EXPECT_EQ(TakeCalls(), (Strings{"A.OnEnable"}));
    EXPECT_EQ(p->updates, 2);
}

TEST_F(EngineTest, DisabledComponentWakesButNeitherEnablesNorStartsUntilEnabled) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    Probe* p = go->AddComponent<Probe>();
    p->SetEnabled(false);
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake"}));
    EXPECT_EQ(p->updates, 0);
    EXPECT_FALSE(p->isActiveAndEnabled());
    p->SetEnabled(true);
    EXPECT_EQ(TakeCalls(), (Strings{"A.OnEnable"}));
    rt.Frame(kFrame);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Start"}));
    EXPECT_EQ(p->updates, 1);
    p->SetEnabled(false);
    p->SetEnabled(false);  // a repeat changes nothing
    EXPECT_EQ(TakeCalls(), (Strings{"A.OnDisable"}));
    Frames(2);
    EXPECT_EQ(p->updates, 1);
}

TEST_F(EngineTest, ParentActivationCascadesButRespectsTheChildsOwnFlag) {
    Probe* parent = Make("P");
    Probe* child = Make("C", parent->gameObject());
    Probe* grandchild = Make("G", child->gameObject());
    Probe* sleeper = Make("S", parent->gameObject());
    sleeper->gameObject()->SetActive(false);
    TakeCalls();

    parent->gameObject()->SetActive(false);
    EXPECT_EQ(TakeCalls(), (Strings{"P.OnDisable", "C.OnDisable", "G.OnDisable"}));
    EXPECT_TRUE(child->gameObject()->activeSelf());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    EXPECT_FALSE(grandchild->isActiveAndEnabled());

    parent->gameObject()->SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"P.OnEnable", "C.OnEnable", "G.OnEnable"}));
    EXPECT_FALSE(sleeper->gameObject()->activeInHierarchy());

    // Reparenting under an inactive object deactivates.
    child->transform()->SetParent(sleeper->transform());
    EXPECT_EQ(TakeCalls(), (Strings{"C.OnDisable", "G.OnDisable"}));
    // An object made under an inactive parent starts inactive.
    Probe* late = Make("L", sleeper->gameObject());
    EXPECT_FALSE(late->gameObject()->activeInHierarchy());
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(EngineTest, DeactivatedMidFrameMissesTheRestOfTheFrame) {
    Probe* a = Make("A");
    Probe* b = Make("B");
    rt.Frame(kFrame);
    a->onUpdate = [&](Probe&) { b->gameObject()->SetActive(false); };
    rt.Frame(kFrame);
    EXPECT_EQ(a->updates, 2);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(b->lateUpdates, 1);
}

// Components with only some per-frame hooks: each hook still runs in start
// order once the others' empty hooks are left out, and destroying one that
// left some lists removes it from the rest.
class OnlyLate : public Component {
public:
    void LateUpdate() override { Calls().push_back(name() + ".LateUpdate"); }
};
class OnlyUpdate : public Component {
public:
    void Update() override { Calls().push_back(name() + ".Update"); }
};

TEST_F(EngineTest, ComponentsWithSomeHooksKeepTheirOrder) {
    GameObject::Create("L1")->AddComponent<OnlyLate>();
    GameObject* u1 = GameObject::Create("U1");
    u1->AddComponent<OnlyUpdate>();
    Probe* p = Make("P");
    p->logFrames = true;
    GameObject::Create("L2")->AddComponent<OnlyLate>();
    rt.Frame(0.02f);
    for (int frame = 0; frame < 3; ++frame) {
        TakeCalls();
        rt.Frame(0.02f);
        EXPECT_EQ(TakeCalls(), (Strings{"P.FixedUpdate", "U1.Update", "P.Update", "L1.LateUpdate", "P.LateUpdate",
                                        "L2.LateUpdate"}))
            << "frame " << frame;
    }
    engine::Destroy(u1);
    p->onUpdate = [](Probe&) { GameObject::Create("U2")->AddComponent<OnlyUpdate>(); };
    rt.Frame(0.02f);
    p->onUpdate = nullptr;
    TakeCalls();
    rt.Frame(0.02f);
    EXPECT_EQ(TakeCalls(), (Strings{"P.FixedUpdate", "P.Update", "U2.Update", "L1.LateUpdate", "P.LateUpdate",
                                    "L2.LateUpdate"}));
}

// A component whose Update is sometimes no work pauses it; resumed from a
// hook of the pass under way it still updates in that pass, and resumed or
// paused while disabled it follows once enabled.
class Napper : public Component {
public:
    void Update() override {
        Calls().push_back(name() + ".Update");
        if (napping) PauseUpdate();
    }
    void Wake() { ResumeUpdate(); }
    bool napping = true;
};

TEST_F(EngineTest, APausedUpdateResumesInThePassUnderWay) {
    Probe* before = Make("B");
    before->logFrames = true;
    Napper* n = GameObject::Create("N")->AddComponent<Napper>();
    Probe* after = Make("A");
    after->logFrames = true;
    // One frame's Update and LateUpdate calls.
    auto frame = [this] {
        TakeCalls();
        rt.Frame(0.005f);
        Strings calls = TakeCalls();
        std::erase_if(calls, [](const std::string& c) { return c.ends_with(".FixedUpdate"); });
        return calls;
    };
    frame();
    EXPECT_EQ(frame(), (Strings{"B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}));

    after->onUpdate = [n](Probe&) { n->Wake(); };
    EXPECT_EQ(frame(), (Strings{"B.Update", "A.Update", "N.Update", "B.LateUpdate", "A.LateUpdate"}));
    after->onUpdate = nullptr;
    n->napping = false;
    n->Wake();  // already asleep again: back on the list once
    n->Wake();
    EXPECT_EQ(frame(), (Strings{"B.Update", "A.Update", "N.Update", "B.LateUpdate", "A.LateUpdate"}));

    n->SetEnabled(false);
    EXPECT_EQ(frame(), (Strings{"B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}));
    n->SetEnabled(true);
    EXPECT_EQ(frame(), (Strings{"B.Update", "A.Update", "N.Update", "B.LateUpdate", "A.LateUpdate"}));
    engine::Destroy(n->gameObject());  // updates to the end of this frame
    frame();
    EXPECT_EQ(frame(), (Strings{"B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}));
}

}  // namespace
}  // namespace engine_test
