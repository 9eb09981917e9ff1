#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/tasks/MainThreadQueue.h"

namespace {

// What a world registers globally goes with it: the next world starts clean,
// and nothing of the first (its objects captured in callbacks) is reached.
TEST(RuntimeEndTest, ScenesDriverHooksAndContinuationsEndWithTheirWorld) {
    int ran = 0;
    {
        engine::Runtime first;
        engine::GameObject* go = engine::GameObject::Create("Holder");
        engine::SceneManager::RegisterScene("Old", [](const engine::Scene&) {});
        engine::SceneManager::sceneLoaded().Add([go](const engine::Scene&) { go->SetActive(false); });
        engine::Automation::AddStateSection("old", [go] { return nlohmann::json(go->name()); });
        engine::Automation::AddCommand("old.cmd", [go](const nlohmann::json&) { return nlohmann::json(go->name()); });
        engine::MainThreadQueue::Post([&ran, go] { ran += go->activeSelf() ? 1 : 2; });
    }
    engine::MainThreadQueue::Post([&ran] { ran += 10; });  // posted between worlds
    engine::Runtime next;
    EXPECT_FALSE(engine::SceneManager::IsRegistered("Old"));
    EXPECT_FALSE(engine::Automation::CollectState().contains("old"));
    EXPECT_EQ(engine::Automation::FindCommand("old.cmd"), nullptr);
    engine::SceneManager::RegisterScene("New", [](const engine::Scene&) {});
    engine::SceneManager::LoadScene("New");
    next.Frame(1.0f / 60);  // the old load listener would touch a deleted object
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "New");
}

}  // namespace
