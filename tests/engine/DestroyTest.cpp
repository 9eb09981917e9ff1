#include <gtest/gtest.h>

#include <utility>

#include "tests/engine/EngineFixture.h"

namespace engine_test {
namespace {

using engine::Destroy;

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Probe* a = Make("A");
    Probe* b = Make("B");
    b->logFrames = true;
    rt.Frame(kFrame);
    TakeCalls();
    bool done = false;
    a->onUpdate = [&](Probe&) {
        if (std::exchange(done, true)) return;
        Destroy(b->gameObject());
        Calls().push_back("destroy requested");
    };
    rt.Frame(kFrame);
    // B still lives out this frame; it ends after LateUpdate.
    EXPECT_EQ(TakeCalls(),
              (Strings{"B.FixedUpdate", "destroy requested", "B.Update", "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_EQ(rt.objects().size(), 1u);
    rt.Frame(kFrame);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(EngineTest, LookupsStopFindingADestroyedObjectAtOnce) {
    Probe* root = Make("Root");
    Probe* child = Make("Child", root->gameObject());
    Probe* other = Make("Other");
    ASSERT_EQ(GameObject::Find("Root/Child"), child->gameObject());
    ASSERT_EQ(engine::FindObjectsOfType<Probe>().size(), 3u);

    Destroy(root->gameObject());
    EXPECT_TRUE(root->gameObject()->IsDestroyed());
    EXPECT_TRUE(child->gameObject()->IsDestroyed());
    EXPECT_EQ(GameObject::Find("Root"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Child"), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<Probe>(), (std::vector<Probe*>{other}));
    EXPECT_EQ(engine::FindObjectsOfType<Probe>(true), (std::vector<Probe*>{other}));
    EXPECT_EQ(rt.LiveObjectCount(), 1u);
    for (const auto& call : TakeCalls()) EXPECT_EQ(call.find("OnDestroy"), std::string::npos) << call;
}

TEST_F(EngineTest, ChildrenGoWithTheirParentEachDisabledBeforeDestroyed) {
    Probe* root = Make("Root");
    Probe* a = Make("A", root->gameObject());
    Make("A1", a->gameObject());
    Make("B", root->gameObject());
    rt.Frame(kFrame);
    TakeCalls();
    Destroy(root->gameObject());
    rt.Frame(kFrame);
    EXPECT_EQ(TakeCalls(), (Strings{"B.OnDisable", "B.OnDestroy", "A1.OnDisable", "A1.OnDestroy", "A.OnDisable",
                                    "A.OnDestroy", "Root.OnDisable", "Root.OnDestroy"}));
    EXPECT_EQ(rt.objects().size(), 0u);
}

TEST_F(EngineTest, DestroyingAChildDetachesItFromItsParent) {
    Probe* root = Make("Root");
    Probe* a = Make("A", root->gameObject());
    Probe* b = Make("B", root->gameObject());
    Destroy(a->gameObject());
    rt.Frame(kFrame);
    ASSERT_EQ(root->transform()->childCount(), 1);
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
}

TEST_F(EngineTest, DestroyingOnlyAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("A");
    Probe* first = go->AddComponent<Probe>("first");
    Probe* second = go->AddComponent<Probe>("second");
    rt.Frame(kFrame);
    TakeCalls();
    Destroy(first);
    EXPECT_EQ(go->GetComponent<Probe>(), second);  // at once
    EXPECT_EQ(first->updates, 1);
    rt.Frame(kFrame);
    EXPECT_EQ(TakeCalls(), (Strings{"first.OnDisable", "first.OnDestroy"}));
    EXPECT_EQ(go->components().size(), 2u);  // the Transform and the second probe
    EXPECT_EQ(second->updates, 2);
    // Destroying the Transform ends the object.
    Destroy(go->transform());
    rt.Frame(kFrame);
    EXPECT_EQ(rt.objects().size(), 0u);
}

TEST_F(EngineTest, DestroyingTwiceEndsOnce) {
    Probe* a = Make("A");
    Destroy(a->gameObject());
    Destroy(a->gameObject());
    Destroy(a);
    rt.Frame(kFrame);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(EngineTest, ObjectDestroyedBeforeItStartedNeverStarts) {
    Probe* a = Make("A");
    Destroy(a->gameObject());
    rt.Frame(kFrame);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectIsDestroyedWithoutDisableOrDestroyHooksItNeverWoke) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Probe>();
    Destroy(go);
    rt.Frame(kFrame);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(rt.objects().size(), 0u);
}

TEST_F(EngineTest, DestroyFromOnDestroyEndsInTheSameFrame) {
    Probe* a = Make("A");
    Probe* b = Make("B");
    a->onDestroy = [&](Probe&) { Destroy(b->gameObject()); };
    Destroy(a->gameObject());
    rt.Frame(kFrame);
    EXPECT_EQ(rt.objects().size(), 0u);
}

// A component's OnDestroy may still reach components of objects ending in
// the same batch (unsubscribing from a manager, cleaning up pieces): those
// must not have been freed yet.
TEST_F(EngineTest, OnDestroyMayTouchOtherObjectsEndingInTheSameBatch) {
    Probe* manager = Make("Manager");
    Probe* piece = Make("Piece", manager->gameObject());
    Probe* watcher = Make("Watcher");
    int seenUpdates = -1;
    // The parent ends after its children; it may still read them.
    manager->onDestroy = [&](Probe&) { seenUpdates = piece->updates; };
    // A root ending after the manager reaches into it.
    watcher->onDestroy = [&](Probe&) {
        Destroy(piece);
        Calls().push_back(manager->tag + manager->name());
    };
    rt.Frame(kFrame);
    Destroy(manager->gameObject());
    Destroy(watcher->gameObject());
    rt.Frame(kFrame);
    EXPECT_EQ(seenUpdates, 2);
    EXPECT_EQ(Calls().back(), "Manager");
    EXPECT_EQ(rt.objects().size(), 0u);
}

}  // namespace
}  // namespace engine_test
