/*
 * Follows a component singleton through its cases: none in the scene, one placed there, several,
 * and an instance lost with its scene. Instance returns the cached component while it lives,
 * otherwise searches the scene, and makes a persistent object of its own unless the search finds
 * exactly one. IsAlive looks at the cache without searching. The cache is static for each type and
 * outlives a test's runtime, so the fixture clears it before a test begins.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/foundation/SingletonAsComponent.h"
#include "tests/engine/EngineFixture.h"

namespace engine_test {
namespace {

// Passing its own type to the base gives this class a separate static instance. A new component
// has value 0, which lets a test tell it from one it has marked.
class TestManager : public SingletonAsComponent<TestManager> {
public:
    static TestManager* Instance() { return GetInstance(); }
    int value = 0;
};

// A second singleton type, used as a wrongly typed argument to SetInstance and to show that
// instances are not shared between types.
class OtherManager : public SingletonAsComponent<OtherManager> {};

class SingletonTest : public EngineTest {
protected:
    // The cached instance is a process-wide static; start each test clean.
    void SetUp() override { TestManager::SetInstance(nullptr); }
};

TEST_F(SingletonTest, NoneMakesAPersistentObjectNamedAfterTheType) {
    engine::LogCapture cap;
    EXPECT_FALSE(TestManager::IsAlive());
    TestManager* m = TestManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "TestManager");
    EXPECT_TRUE(m->gameObject()->IsPersistent());
    EXPECT_TRUE(TestManager::IsAlive());
    // The second call must come from the cache: same pointer, and the count of live objects below
    // stays at 1.
    EXPECT_EQ(TestManager::Instance(), m);
    EXPECT_EQ(rt.LiveObjectCount(), 1u);
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(SingletonTest, OneInTheSceneIsFoundAndLeftWhereItIs) {
    GameObject* go = GameObject::Create("Managers");
    go->SetActive(false);  // inactive ones count too
    TestManager* placed = go->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), placed);
    // A found instance is used as it stands: it gets no persistence mark, and no second object
    // appears beside it.
    EXPECT_FALSE(placed->gameObject()->IsPersistent());
    EXPECT_EQ(rt.LiveObjectCount(), 1u);
}

TEST_F(SingletonTest, SeveralAreAllDestroyedWithAnErrorAndANewOneIsMade) {
    engine::LogCapture cap;
    TestManager* a = GameObject::Create("A")->AddComponent<TestManager>();
    TestManager* b = GameObject::Create("B")->AddComponent<TestManager>();
    // Marks both old components, so reading 0 from the returned one shows that neither was reused
    // nor copied.
    a->value = b->value = 7;
    TestManager* m = TestManager::Instance();
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error,
                             "You have more than one TestManager in the sceme. You only need 1, it's a singleton!"));
    EXPECT_EQ(cap.Count("more than one"), 1);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, a);
    EXPECT_NE(m, b);
    EXPECT_EQ(m->value, 0);
    // Both objects are already marked as destroyed but are read here, before the next frame runs.
    EXPECT_TRUE(a->gameObject()->IsDestroyed());
    EXPECT_TRUE(b->gameObject()->IsDestroyed());
    EXPECT_EQ(m->name(), "TestManager");
    EXPECT_TRUE(m->gameObject()->IsPersistent());
    rt.Frame(kFrame);
    EXPECT_EQ(engine::FindObjectsOfType<TestManager>(), (std::vector<TestManager*>{m}));
    EXPECT_EQ(TestManager::Instance(), m);
    EXPECT_TRUE(TestManager::IsAlive());
}

TEST_F(SingletonTest, InstanceDestroyedWithItsSceneIsReplaced) {
    engine::SceneManager::RegisterScene("WithManager", [](const engine::Scene&) {
        GameObject::Create("Placed")->AddComponent<TestManager>();
    });
    engine::SceneManager::RegisterScene("Empty", [](const engine::Scene&) {});
    engine::SceneManager::LoadScene("WithManager");
    rt.Frame(kFrame);
    // This call also fills the cache, so the next load has a cached component to invalidate.
    TestManager* placed = TestManager::Instance();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->name(), "Placed");

    engine::SceneManager::LoadScene("Empty");
    rt.Frame(kFrame);
    // The cache must notice that its component died with the scene, or Instance would return a
    // dangling pointer.
    EXPECT_FALSE(TestManager::IsAlive());
    TestManager* made = TestManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "TestManager");
    // The made one survives the next load.
    engine::SceneManager::LoadScene("Empty");
    rt.Frame(kFrame);
    EXPECT_EQ(TestManager::Instance(), made);
    EXPECT_TRUE(TestManager::IsAlive());
}

TEST_F(SingletonTest, SetInstanceStoresOnlyAValueOfTheType) {
    TestManager* placed = GameObject::Create("Placed")->AddComponent<TestManager>();
    OtherManager* other = GameObject::Create("Other")->AddComponent<OtherManager>();
    TestManager::SetInstance(placed);
    EXPECT_TRUE(TestManager::IsAlive());
    TestManager::SetInstance(other);  // not a TestManager: clears
    EXPECT_FALSE(TestManager::IsAlive());
    TestManager::SetInstance(nullptr);
    EXPECT_FALSE(TestManager::IsAlive());
    EXPECT_EQ(TestManager::Instance(), placed);  // found again
    // Each type keeps its own instance.
    EXPECT_EQ(OtherManager::GetInstance(), other);
}

}  // namespace
}  // namespace engine_test
