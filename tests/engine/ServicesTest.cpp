/*
 * Checks the engine's supporting services: frame systems, random numbers, pointer and key input,
 * the automation registry and asset paths. The system tests write hook names into the same log as
 * Probe and compare whole sequences, which pins the order of hooks around updates, fixed steps and
 * scene loads. The other services are reached through static calls and keep their state between
 * tests, so each test seeds, resets, deregisters or restores what it uses. Input events are queued
 * first and take effect at the next BeginFrame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Automation.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/EngineFixture.h"

namespace engine_test {
namespace {

// Logs the hooks it receives under its own name, so several instances can be told apart in one
// log. onBeforeUpdate lets a test run code from inside a hook.
class RecordingSystem : public engine::RuntimeSystem {
public:
    explicit RecordingSystem(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> onBeforeUpdate;
    void BeginFrame() override { Calls().push_back(name + ".BeginFrame"); }
    // Keeps four characters of the number, so a step of 0.02 is logged as 0.02 and not as
    // 0.020000.
    void FixedStep(float dt) override { Calls().push_back(name + ".FixedStep " + std::to_string(dt).substr(0, 4)); }
    void BeforeUpdate() override {
        Calls().push_back(name + ".BeforeUpdate");
        // Calling an empty std::function throws, and most instances leave this one unset.
        if (onBeforeUpdate) onBeforeUpdate();
    }
    void EndFrame() override { Calls().push_back(name + ".EndFrame"); }
    void SceneUnloading() override { Calls().push_back(name + ".SceneUnloading"); }
    void SceneLoaded() override { Calls().push_back(name + ".SceneLoaded"); }
};

TEST_F(EngineTest, SystemsRunAtTheirPointsOfTheFrame) {
    Probe* p = Make("P");
    p->logFrames = true;
    rt.AddSystem<RecordingSystem>("S");
    TakeCalls();
    // A frame of 0.02 seconds is long enough for one fixed step. The 0.01 second frame further
    // down is not, which is why its list has no FixedUpdate or FixedStep.
    rt.Frame(0.02f);
    EXPECT_EQ(TakeCalls(), (Strings{"S.BeginFrame", "P.Start", "P.FixedUpdate", "S.FixedStep 0.02", "S.BeforeUpdate",
                                    "P.Update", "P.LateUpdate", "S.EndFrame"}));
    engine::SceneManager::RegisterScene("Next", [](const engine::Scene&) { Calls().push_back("build"); });
    engine::SceneManager::LoadScene("Next");
    rt.Frame(0.01f);
    // Registrations are static, so Next is dropped here before it can reach a later test.
    engine::SceneManager::ClearRegistrations();
    // The load comes after EndFrame. Systems hear SceneUnloading while the old objects are still
    // alive, and SceneLoaded once the builder has run.
    EXPECT_EQ(TakeCalls(), (Strings{"S.BeginFrame", "S.BeforeUpdate", "P.Update", "P.LateUpdate", "S.EndFrame",
                                    "S.SceneUnloading",
                                    "P.OnDisable", "P.OnDestroy", "build", "S.SceneLoaded"}));
}

TEST_F(EngineTest, SystemMadeFromInsideAnotherSystemsHookJoinsSafely) {
    // A UI click handled in BeforeUpdate may make the first physics object,
    // whose system is made on demand.
    auto& first = rt.AddSystem<RecordingSystem>("A");
    rt.AddSystem<RecordingSystem>("B");
    int made = 0;
    // Adds eight systems while the runtime is in the middle of calling its systems. That is enough
    // to make a plain std::vector of them reallocate, which would break any iterator or reference
    // held by the caller. Since made is shared by reference, further calls of the hook add nothing
    // once it reaches 8.
    first.onBeforeUpdate = [&] {
        while (made < 8) rt.AddSystem<RecordingSystem>("N" + std::to_string(made++));
    };
    rt.Frame(kFrame);
    first.onBeforeUpdate = nullptr;
    TakeCalls();
    rt.Frame(kFrame);
    Strings calls = TakeCalls();
    // One EndFrame each shows that an older system is still called once and that the last newcomer
    // has joined the round.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.EndFrame"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "N7.EndFrame"), 1);
    // Ten systems now share this type, so the check asks for some match and not for a particular
    // one.
    EXPECT_NE(rt.GetSystem<RecordingSystem>(), nullptr);
}

TEST(RandomTest, SeedMakesTheSequenceRepeatable) {
    engine::Random::InitState(1234);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(engine::Random::Value());
    // Taken after the same 20 floats in both passes, because floats and integers are expected to
    // continue one sequence from the seed.
    int ri = engine::Random::Range(0, 1000);
    engine::Random::InitState(1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(engine::Random::Value(), first[static_cast<size_t>(i)]);
    EXPECT_EQ(engine::Random::Range(0, 1000), ri);
    EXPECT_EQ(engine::Random::Seed(), 1234u);
}

TEST(RandomTest, RangesStayWithinTheirBounds) {
    // With a fixed seed the 2000 draws are the same on every run, so the check that all four
    // values turn up cannot fail by chance.
    engine::Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = engine::Random::Range(0, 4);  // max exclusive: colour ids 0..3
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
        // Unlike the integer overload, the float one may return its upper bound, hence ASSERT_LE
        // below.
        float f = engine::Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        float u = engine::Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(seen.size(), 4u);
    // Empty and reversed ranges give back the minimum: (5, 5) and (5, 2) both return 5. In (3, 4)
    // the value 3 is the only one possible.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_EQ(engine::Random::Range(5, 2), 5);
    EXPECT_EQ(engine::Random::Range(3, 4), 3);
}

// Input state is static, so it is reset on both sides of a test: no held button leaks in from the
// one before or out to the next.
class InputTest : public testing::Test {
protected:
    void SetUp() override { engine::Input::Reset(); }
    void TearDown() override { engine::Input::Reset(); }
    using I = engine::Input;
};

TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenOnConsecutiveFrames) {
    // All three events arrive before a single BeginFrame. The release is held back for the
    // following frame; applied at once it would cancel the press, and game code would miss the
    // click.
    I::QueuePointer(true, {10, 20});
    I::QueuePointerMove({15, 25});
    I::QueuePointer(false, {30, 40});
    I::BeginFrame();
    EXPECT_TRUE(I::GetMouseButtonDown());
    EXPECT_TRUE(I::GetMouseButton());
    EXPECT_FALSE(I::GetMouseButtonUp());
    EXPECT_EQ(I::mousePosition().x, 15);  // moves after the press apply freely
    // Now the release is applied together with its position, which is why x was still 15 above and
    // y becomes 40 only here.
    I::BeginFrame();
    EXPECT_FALSE(I::GetMouseButtonDown());
    EXPECT_FALSE(I::GetMouseButton());
    EXPECT_TRUE(I::GetMouseButtonUp());
    EXPECT_EQ(I::mousePosition().y, 40);
    I::BeginFrame();
    EXPECT_FALSE(I::GetMouseButtonUp());
    EXPECT_FALSE(I::GetMouseButtonDown(1));
}

TEST_F(InputTest, ClaimedPressIsHiddenFromGameCodeUntilReleased) {
    I::QueuePointer(true, {1, 1});
    I::BeginFrame();
    // The claim hides the press from the GetMouseButton calls while the Raw calls go on reporting
    // it. It lasts through the release, so game code does not get an up without a down.
    I::ClaimPointer();
    EXPECT_FALSE(I::GetMouseButtonDown());
    EXPECT_TRUE(I::RawPointerDown());
    I::BeginFrame();
    EXPECT_FALSE(I::GetMouseButton());
    I::QueuePointer(false, {1, 1});
    I::BeginFrame();
    EXPECT_FALSE(I::GetMouseButtonUp());
    EXPECT_TRUE(I::RawPointerUp());
    I::QueuePointer(true, {2, 2});
    I::BeginFrame();
    EXPECT_TRUE(I::GetMouseButtonDown());  // the next press is the game's
    // Claiming with no fresh press does nothing.
    I::BeginFrame();
    I::ClaimPointer();
    EXPECT_TRUE(I::GetMouseButton());
}

TEST_F(InputTest, KeysAndTextLastOneFrame) {
    I::QueueKey(engine::KeyCode::Escape, true);
    I::QueueText("hé");
    I::BeginFrame();
    EXPECT_TRUE(I::GetKeyDown(engine::KeyCode::Escape));
    EXPECT_TRUE(I::GetKey(engine::KeyCode::Escape));
    EXPECT_EQ(I::inputString(), "hé");
    // Only the down edge and the text expire here. The held state stays until a release is queued.
    I::BeginFrame();
    EXPECT_FALSE(I::GetKeyDown(engine::KeyCode::Escape));
    EXPECT_TRUE(I::GetKey(engine::KeyCode::Escape));
    EXPECT_EQ(I::inputString(), "");
    I::QueueKey(engine::KeyCode::Escape, false);
    I::BeginFrame();
    EXPECT_FALSE(I::GetKey(engine::KeyCode::Escape));
}

TEST(AutomationTest, SectionsKeepTheirOrderAndReplaceByName) {
    using engine::Automation;
    Automation::AddStateSection("test.b", [] { return nlohmann::json{{"v", 1}}; });
    Automation::AddStateSection("test.a", [] { return nlohmann::json{{"v", 2}}; });
    // The same name again replaces the function, so v reads 3 instead of 1 and no second section
    // appears.
    Automation::AddStateSection("test.b", [] { return nlohmann::json{{"v", 3}}; });
    nlohmann::json state = Automation::CollectState();
    EXPECT_EQ(state["test.b"]["v"], 3);
    EXPECT_EQ(state["test.a"]["v"], 2);
    // Other code may have sections of its own, so only keys that begin with the test prefix are
    // counted; rfind from position 0 matches at the start alone.
    std::vector<std::string> keys;
    for (auto it = state.begin(); it != state.end(); ++it)
        if (it.key().rfind("test.", 0) == 0) keys.push_back(it.key());
    EXPECT_EQ(keys.size(), 2u);
    Automation::RemoveStateSection("test.a");
    Automation::RemoveStateSection("test.b");
    EXPECT_FALSE(Automation::CollectState().contains("test.a"));

    Automation::AddCommand("test.ping", [](const nlohmann::json& req) { return nlohmann::json{{"pong", req["n"]}}; });
    const Automation::CommandFn* cmd = Automation::FindCommand("test.ping");
    // An unknown name gives null, so the test stops here before dereferencing the pointer.
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ((*cmd)(nlohmann::json{{"n", 5}})["pong"], 5);
    Automation::RemoveCommand("test.ping");
    EXPECT_EQ(Automation::FindCommand("test.ping"), nullptr);
}

TEST(AssetsTest, PathsStayInsideTheAssetFolder) {
    engine::LogCapture cap;
    // The root is shared by the whole process; it is saved here and put back at the end.
    auto saved = engine::Assets::Root();
    engine::Assets::SetRoot(LUCHA_ASSET_DIR);
    EXPECT_EQ(engine::Assets::Path("audio/x.wav"), std::filesystem::path(LUCHA_ASSET_DIR) / "audio/x.wav");
    // Dots are resolved before the path is judged. One step up from audio stays inside and is
    // accepted in its shortened form, while audio/../../secret ends one level above the folder and
    // yields an empty path.
    EXPECT_EQ(engine::Assets::Path("audio/../atlas/a.png"), std::filesystem::path(LUCHA_ASSET_DIR) / "atlas/a.png");
    EXPECT_TRUE(engine::Assets::Path("../secret").empty());
    EXPECT_TRUE(engine::Assets::Path("audio/../../secret").empty());
    EXPECT_TRUE(engine::Assets::Path("/etc/passwd").empty());
    EXPECT_FALSE(engine::Assets::Exists("../secret"));
    // Three refused Path calls and one refused Exists make four messages.
    EXPECT_EQ(cap.Count("Asset path outside the asset folder refused"), 4);
    engine::Assets::SetRoot(saved);
}

}  // namespace
}  // namespace engine_test
