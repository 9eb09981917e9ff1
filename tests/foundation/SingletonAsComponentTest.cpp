#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSuscribeToUIButton.h"
#include "game/foundation/SingletonAsComponent.h"

namespace {

class Solo : public SingletonAsComponent<Solo> {
public:
    static Solo* Instance() { return GetInstance(); }
};

TEST(SingletonAsComponentTest, AnInstanceFoundAsleepIsForgottenWhenItGoes) {
    engine::Runtime rt;
    engine::GameObject* go = engine::GameObject::Create("asleep");
    go->SetActive(false);
    go->AddComponent<Solo>();  // never wakes: no Awake, so no OnDestroy later
    Solo* found = Solo::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Solo::TryInstance(), found);

    engine::Destroy(go);
    rt.Frame(1.0f / 60);
    EXPECT_FALSE(Solo::IsAlive());
    EXPECT_EQ(Solo::TryInstance(), nullptr);
}

TEST(SingletonAsComponentTest, TryInstanceNeverMakesOne) {
    engine::Runtime rt;
    EXPECT_EQ(Solo::TryInstance(), nullptr);
    EXPECT_TRUE(rt.FindObjectsOfType<Solo>(true).empty());

    Solo* made = Solo::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Solo::TryInstance(), made);
    engine::Destroy(made->gameObject());
    rt.Frame(1.0f / 60);
    EXPECT_EQ(Solo::TryInstance(), nullptr);
}

// A miss is not remembered: an instance added straight to an object later
// (as scenes build their managers) is found, and two are no instance.
TEST(SingletonAsComponentTest, AnInstanceAddedAfterAMissIsFound) {
    engine::Runtime rt;
    EXPECT_EQ(Solo::TryInstance(), nullptr);
    Solo* added = engine::GameObject::Create("manager")->AddComponent<Solo>();
    EXPECT_EQ(Solo::TryInstance(), added);

    engine::Destroy(added->gameObject());
    rt.Frame(1.0f / 60);
    EXPECT_EQ(Solo::TryInstance(), nullptr);
    engine::GameObject::Create("a")->AddComponent<Solo>();
    engine::GameObject::Create("b")->AddComponent<Solo>();
    EXPECT_EQ(Solo::TryInstance(), nullptr);
}

// A click sound with no audio set up stays silent rather than making a
// manager that would then outlive every scene.
TEST(SingletonAsComponentTest, ACallerThatCopesWithNoManagerMakesNone) {
    engine::Runtime rt;
    auto* go = engine::GameObject::Create("button");
    go->AddComponent<AudioSuscribeToUIButton>()->Press();
    EXPECT_EQ(AudioManager::TryInstance(), nullptr);
    EXPECT_TRUE(rt.FindObjectsOfType<AudioManager>(true).empty());
}

}  // namespace
