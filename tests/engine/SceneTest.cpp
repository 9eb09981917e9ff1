/*
 * Checks how scenes replace one another: LoadScene only leaves a request, and the swap happens at
 * the end of a frame or when ApplyPendingSceneLoad is called. The fixture registers Alpha, a root
 * with one child, and Beta, a single root, so the names of the root objects tell which scene was
 * built and what outlived the last one. The tests then add a gate, persistent objects, a listener
 * and bad or repeated requests to that path.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/EngineFixture.h"

namespace engine_test {
namespace {

using engine::SceneManager;

class SceneTest : public EngineTest {
protected:
    // Registrations end with their Runtime, and each test has a new one, so the scenes are
    // registered again for each test.
    void SetUp() override {
        SceneManager::RegisterScene("Alpha", [](const engine::Scene&) {
            Probe* board = GameObject::Create("Board")->AddComponent<Probe>();
            GameObject::Create("Cell", board->gameObject())->AddComponent<Probe>();
        });
        SceneManager::RegisterScene("Beta", [](const engine::Scene&) { GameObject::Create("Menu")->AddComponent<Probe>(); });
    }

    // Counts inactive objects too, but sees only those that carry a Probe. Cell has a parent and
    // is left out, so Alpha reads as "Board" alone.
    static Strings RootNames() {
        Strings names;
        for (auto* p : engine::FindObjectsOfType<Probe>(true))
            if (!p->transform()->parent()) names.push_back(p->name());
        return names;
    }
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrame) {
    SceneManager::LoadScene("Alpha");
    EXPECT_TRUE(SceneManager::IsLoadPending());
    EXPECT_TRUE(RootNames().empty());
    rt.Frame(kFrame);
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Alpha");
    EXPECT_EQ(RootNames(), (Strings{"Board"}));
    int alphaHandle = SceneManager::GetActiveScene().handle;

    Probe* board = engine::FindObjectOfType<Probe>();
    // The request is made in the middle of a frame, while Board itself is updating. Board must
    // live through the rest of that frame.
    board->onUpdate = [](Probe&) { SceneManager::LoadScene("Beta"); };
    TakeCalls();
    rt.Frame(kFrame);
    // The old scene ends whole (children first), then the new one is built.
    EXPECT_EQ(TakeCalls(), (Strings{"Board.Start", "Cell.Start", "Cell.OnDisable", "Cell.OnDestroy", "Board.OnDisable",
                                    "Board.OnDestroy", "Menu.Awake", "Menu.OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Beta");
    // Loads give rising handles, so a handle tells one load from another where a name could not.
    EXPECT_GT(SceneManager::GetActiveScene().handle, alphaHandle);
    EXPECT_EQ(RootNames(), (Strings{"Menu"}));
    rt.Frame(kFrame);
    EXPECT_EQ(TakeCalls(), (Strings{"Menu.Start"}));
}

// A gate holds a load (the scene keeps running) until it opens, and may
// send the load to another scene instead.
TEST_F(SceneTest, TheLoadGateHoldsOrRedirectsAPendingLoad) {
    // The gate captures this test's locals by reference, so it has to be removed however the test
    // ends; left in place, it would read dead variables at a later load.
    struct Reset {
        ~Reset() { SceneManager::SetLoadGate({}); }
    } reset;
    SceneManager::LoadScene("Alpha");
    rt.Frame(kFrame);
    bool open = false, redirect = false;
    Strings asked;
    SceneManager::SetLoadGate([&](std::string_view name) {
        asked.emplace_back(name);
        if (redirect && name == "Beta") {
            // Replaces the pending request from inside the gate. Returning false then turns Beta
            // down, and the gate is asked about Alpha in the next frame.
            SceneManager::LoadScene("Alpha");
            return false;
        }
        return name != "Beta" || open;
    });
    const int alpha = SceneManager::GetActiveScene().handle;
    SceneManager::LoadScene("Beta");
    rt.Frame(kFrame);
    rt.Frame(kFrame);
    // The same handle shows that Alpha was kept, not built a second time.
    EXPECT_EQ(SceneManager::GetActiveScene().handle, alpha);
    EXPECT_TRUE(SceneManager::IsLoadPending());
    EXPECT_EQ(RootNames(), (Strings{"Board"}));
    open = true;
    rt.Frame(kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Beta");
    EXPECT_FALSE(SceneManager::IsLoadPending());
    // One question per frame: two while the gate was shut and one when it opened.
    EXPECT_EQ(asked, (Strings{"Beta", "Beta", "Beta"}));

    open = false;
    redirect = true;
    asked.clear();
    SceneManager::LoadScene("Beta");
    rt.Frame(kFrame);
    // Beta is still the scene from the first half of the test; the redirect costs one frame before
    // Alpha arrives.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Beta");
    rt.Frame(kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Alpha");
    EXPECT_EQ(asked, (Strings{"Beta", "Alpha"}));
}

TEST_F(SceneTest, PersistentObjectsSurviveAndTheRestEnds) {
    SceneManager::LoadScene("Alpha");
    rt.Frame(kFrame);
    Probe* keeper = Make("Keeper");
    Probe* keeperChild = Make("KeeperChild", keeper->gameObject());
    engine::DontDestroyOnLoad(keeperChild->gameObject());  // marks the whole root
    Probe* loose = Make("Loose");
    EXPECT_TRUE(keeper->gameObject()->IsPersistent());
    EXPECT_FALSE(loose->gameObject()->IsPersistent());

    SceneManager::LoadScene("Beta");
    rt.Frame(kFrame);
    EXPECT_EQ(RootNames(), (Strings{"Keeper", "Menu"}));
    // RootNames lists roots only, so the child's survival is checked separately.
    EXPECT_EQ(keeper->transform()->GetChild(0), keeperChild->transform());
    // A persistent object keeps running through loads.
    int updates = keeper->updates;
    SceneManager::LoadScene("Alpha");
    rt.Frame(kFrame);
    // The swap comes after the frame's updates, so the loading frame gives the keeper exactly one.
    EXPECT_EQ(keeper->updates, updates + 1);
    EXPECT_EQ(RootNames(), (Strings{"Keeper", "Board"}));
}

TEST_F(SceneTest, ObjectsMadeWhileALoadIsPendingBelongToTheOldScene) {
    SceneManager::LoadScene("Alpha");
    rt.Frame(kFrame);
    SceneManager::LoadScene("Beta");
    // The active scene is still Alpha here, so this object ends with it and does not move on to
    // Beta.
    Make("Late");
    rt.Frame(kFrame);
    EXPECT_EQ(RootNames(), (Strings{"Menu"}));
}

TEST_F(SceneTest, SceneLoadedEventFollowsTheBuilder) {
    Strings seen;
    auto h = SceneManager::sceneLoaded().Add([&](const engine::Scene& s) {
        // A count of 1 means the builder has already run and the old scene's root is gone: with
        // Board still there, Beta would read 2.
        seen.push_back(s.name + ":" + std::to_string(RootNames().size()));
    });
    SceneManager::LoadScene("Alpha");
    rt.Frame(kFrame);
    SceneManager::LoadScene("Beta");
    rt.ApplyPendingSceneLoad();  // a safe point between frames
    SceneManager::sceneLoaded().Remove(h);
    EXPECT_EQ(seen, (Strings{"Alpha:1", "Beta:1"}));
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithAnError) {
    engine::LogCapture cap;
    SceneManager::LoadScene("Alpha");
    rt.Frame(kFrame);
    SceneManager::LoadScene("Gamma");
    // The refusal comes from LoadScene itself, before a frame runs. The frame after it shows that
    // nothing was left pending to disturb Alpha.
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Scene 'Gamma' couldn't be loaded because it is not registered"));
    rt.Frame(kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Alpha");
    EXPECT_EQ(RootNames(), (Strings{"Board"}));
}

TEST_F(SceneTest, LastLoadRequestOfAFrameWins) {
    SceneManager::LoadScene("Alpha");
    SceneManager::LoadScene("Beta");
    rt.Frame(kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Beta");
    EXPECT_EQ(RootNames(), (Strings{"Menu"}));
}

TEST_F(SceneTest, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    Probe* a = Make("A");
    Probe* b = Make("B");
    Probe* c = Make("C", b->gameObject());
    b->gameObject()->SetActive(false);
    a->SetEnabled(false);  // a disabled component on an active object is still found
    // B is off by its own flag and C through its parent, so both are skipped. With inactive
    // objects included, the order is the one they were made in.
    EXPECT_EQ(engine::FindObjectsOfType<Probe>(), (std::vector<Probe*>{a}));
    EXPECT_EQ(engine::FindObjectsOfType<Probe>(true), (std::vector<Probe*>{a, b, c}));
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), a);
    // Transforms follow the same rule: of the three objects only A is active, so one is found.
    EXPECT_EQ(engine::FindObjectsOfType<engine::Transform>().size(), 1u);
}

}  // namespace
}  // namespace engine_test
