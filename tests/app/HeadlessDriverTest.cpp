/*
 * Feeds JSON command lines to the headless driver and checks both its answers and what they did to
 * the engine. Most tests call Handle with a single line, while two go through Run to cover the
 * stream loop. Frames advance through a fake host that counts them, so a test can tell a step that
 * ran from one that was refused. Scenes, preferences, input, log and automation commands are
 * reached through static engine calls, so the fixture clears preferences and input before each
 * test.
 */
#include <gtest/gtest.h>

#include "app/HeadlessDriver.h"
#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/flow/FlowState.h"

namespace {

using nlohmann::json;

// Stands in for the real application: it runs true engine frames but has no renderer, and its
// camera is a fixed scale. That makes frame counts and screen positions exact numbers a test can
// work out by hand.
class FakeHost : public app::DriverHost {
public:
    explicit FakeHost(engine::Runtime& rt) : m_Runtime(rt) {}
    // Input is begun before the runtime's frame so that a queued pointer event is current while
    // that frame's scripts run. Every frame the driver causes passes here, which is what makes the
    // counter a full record.
    void StepFrame(float dt) override {
        engine::Input::BeginFrame();
        m_Runtime.Frame(dt);
        ++frames;
    }
    // The step length used when a command gives no frameTime: 1.5 seconds then comes to 90 frames.
    float FrameTime() const override { return 1.0f / 60; }
    // Fails each time and fills the error text, which the driver must pass on in its answer; the
    // screenshot row of the bad-line table looks for it.
    bool Screenshot(const std::filesystem::path&, std::string& error) override {
        error = "no renderer in this test";
        return false;
    }
    // A hundred pixels a unit with y still pointing up: world (1.5, 2) becomes (150, 200). Turning
    // y round for answers measured from the top is left to the driver.
    std::optional<engine::Vector2> WorldToScreen(engine::Vector2 world) const override {
        return engine::Vector2{world.x * 100, world.y * 100};
    }
    int frames = 0;

private:
    engine::Runtime& m_Runtime;
};

class HeadlessDriverTest : public ::testing::Test {
protected:
    // Each scene builds a single root object with its own name, so the state's object list alone
    // tells which scene is loaded.
    void SetUp() override {
        engine::SceneManager::RegisterScene("DriverA", [](const engine::Scene&) { engine::GameObject::Create("A_Root"); });
        engine::SceneManager::RegisterScene("DriverB", [](const engine::Scene&) { engine::GameObject::Create("B_Root"); });
        engine::PlayerPrefs::DeleteAll();
        flow::RegisterFlowState();
        engine::Input::Reset();
    }
    // The order of these three matters: the host keeps a reference to the runtime and the driver
    // is built on the host, so each must be constructed after, and destroyed before, the one it
    // uses.
    engine::Runtime runtime;
    FakeHost host{runtime};
    app::HeadlessDriver driver{host};
};

TEST_F(HeadlessDriverTest, LoadStepAndStateReflectTheGame) {
    // Compared as a whole object, so a successful load may answer nothing besides ok.
    EXPECT_EQ(driver.Handle(R"({"cmd":"load","scene":"DriverA"})"), json::parse(R"({"ok":true})"));
    json state = driver.Handle(R"({"cmd":"state"})");
    ASSERT_TRUE(state["ok"]);
    EXPECT_EQ(state["state"]["scene"], "DriverA");
    EXPECT_EQ(state["state"]["objects"][0]["name"], "A_Root");

    // Without a frameTime the host's 1/60 applies: 1.5 x 60 = 90 frames. The ten frames stepped
    // next bring the counter to 100.
    json step = driver.Handle(R"({"cmd":"step","seconds":1.5})");
    EXPECT_TRUE(step["ok"]);
    EXPECT_EQ(host.frames, 90);
    EXPECT_NEAR(step["time"].get<double>(), 1.5, 1e-3);
    driver.Handle(R"({"cmd":"step","frames":10})");
    EXPECT_EQ(host.frames, 100);

    driver.Handle(R"({"cmd":"load","scene":"DriverB"})");
    state = driver.Handle(R"({"cmd":"state"})");
    EXPECT_EQ(state["state"]["scene"], "DriverB");
    // Exactly one object: loading the second scene must have removed A_Root, not just added B_Root
    // beside it.
    ASSERT_EQ(state["state"]["objects"].size(), 1u);
    EXPECT_EQ(state["state"]["objects"][0]["name"], "B_Root");
}

TEST_F(HeadlessDriverTest, BadLinesAnswerAClearErrorAndTheDriverGoesOn) {
    struct Case {
        const char* line;
        const char* fragment;
    };
    // Each row pairs a line with a piece of the error it must produce, so the rest of the wording
    // may change. The combined limit is reached with values that are valid alone: 3600 seconds at
    // 0.001 a frame would be 3,600,000 frames, above the 1,000,000 allowed.
    const Case cases[] = {
        {"this is not json", "not JSON"},
        {"[1,2]", "must be a JSON object"},
        {R"({"scene":"x"})", "missing \"cmd\""},
        {R"({"cmd":"dance"})", "unknown command 'dance'"},
        {R"({"cmd":"load","scene":"Nowhere"})", "unknown scene 'Nowhere'"},
        {R"({"cmd":"load"})", "load needs \"scene\""},
        {R"({"cmd":"step"})", "step needs"},
        {R"({"cmd":"step","seconds":-1})", "seconds must be"},
        {R"({"cmd":"step","frames":1e9})", "frames must be"},
        {R"({"cmd":"step","frames":"10"})", "frames must be a number"},
        {R"({"cmd":"step","seconds":null})", "seconds must be a number"},
        // Each bound alone is fine; together they would be 10^9 frames.
        {R"({"cmd":"step","seconds":1,"frameTime":1e-9})", "frameTime must be"},
        {R"({"cmd":"step","seconds":3600,"frameTime":0.001})", "at most 1000000 frames"},
        {R"({"cmd":"step","frames":1,"frameTime":"x"})", "frameTime must be a number"},
        {R"({"cmd":"step","frames":1,"frameTime":0})", "frameTime must be"},
        {R"({"cmd":"step","frames":1,"frameTime":2})", "frameTime must be"},
        {"", "empty line"},
        {" \t", "empty line"},
        {R"({"cmd":"pointer","phase":"tap","x":1,"y":1})", "phase"},
        {R"({"cmd":"pointer","phase":"down","x":"a","y":1})", "numbers"},
        {R"({"cmd":"pointer","phase":"down","x":1,"y":1,"space":"moon"})", "space"},
        {R"({"cmd":"press","path":"HUD/Nothing"})", "no object at path 'HUD/Nothing'"},
        {R"({"cmd":"prefs_set","key":"K","value":1.5})", "whole number or a string"},
        {R"({"cmd":"prefs_set","key":"K","value":99999999999})", "32-bit"},
        {R"({"cmd":"prefs_get","key":"K","type":"float"})", "\"int\" or \"string\""},
        {R"({"cmd":"screenshot","file":"x.png"})", "no renderer"},
    };
    // One driver takes all the lines in turn, so a bad line that upset its state would show in the
    // rows after it.
    for (const auto& c : cases) {
        json answer = driver.Handle(c.line);
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_NE(answer["error"].get<std::string>().find(c.fragment), std::string::npos)
            << c.line << " -> " << answer.dump();
    }
    EXPECT_TRUE(driver.Handle(R"({"cmd":"state"})")["ok"]);
    EXPECT_EQ(host.frames, 0) << "a refused step runs no frame";
}

TEST_F(HeadlessDriverTest, EveryLineOfARunIsAnsweredEmptyOnesToo) {
    // Three lines, the middle one empty: a step refused for its frameTime, nothing, and a valid
    // step. A client that pairs answers with lines by counting would fall out of step if the empty
    // line went unanswered.
    std::istringstream in("{\"cmd\":\"step\",\"seconds\":1,\"frameTime\":1e-9}\n\n{\"cmd\":\"step\",\"frames\":2}\n");
    std::ostringstream out;
    EXPECT_EQ(driver.Run(in, out), 0);
    std::istringstream answers(out.str());
    std::vector<json> lines;
    for (std::string l; std::getline(answers, l);) lines.push_back(json::parse(l));
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_EQ(lines[0]["ok"], false);
    EXPECT_EQ(lines[1]["ok"], false);
    EXPECT_EQ(lines[2]["ok"], true);
    // Only the last line's two frames ran; the refused step added none.
    EXPECT_EQ(host.frames, 2);
}

TEST_F(HeadlessDriverTest, ASectionCannotReplaceTheDriversOwnKeys) {
    // The section returns an object while the driver's own time is a number, so the type of the
    // value in the answer shows which of the two won.
    engine::Automation::AddStateSection("time", [] { return json{{"remaining", 5}}; });
    engine::LogCapture log;
    json state = driver.Handle(R"({"cmd":"state"})")["state"];
    EXPECT_TRUE(state["time"].is_number());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "state section 'time' clashes"));
}

// A subsystem may register commands (even replace the running one) while a
// command runs; the running handler must outlive the table's change.
TEST_F(HeadlessDriverTest, ACommandThatGrowsTheCommandTableFinishes) {
    // The tag lives in the handler's own closure and is read after the table has grown and this
    // very entry has been replaced. If the driver ran the handler in place instead of keeping it
    // alive, that read would touch a destroyed string.
    engine::Automation::AddCommand("grow", [tag = std::string("grown by a running command")](const json&) {
        // Sixty-four insertions make it likely that the table has to reorganise its storage during
        // the call.
        for (int i = 0; i < 64; ++i)
            engine::Automation::AddCommand("extra" + std::to_string(i), [](const json&) { return json{{"ok", true}}; });
        engine::Automation::AddCommand("grow", [](const json&) { return json{{"ok", false}}; });
        return json{{"ok", true}, {"tag", tag}};
    });
    json answer = driver.Handle(R"({"cmd":"grow"})");
    EXPECT_EQ(answer["tag"], "grown by a running command");
    // The replacement takes effect from the next lookup: the first call finished with the old
    // handler, this one gets ok false from the new.
    EXPECT_EQ(driver.Handle(R"({"cmd":"grow"})")["ok"], false) << "the new handler answers next time";
    EXPECT_EQ(driver.Handle(R"({"cmd":"extra63"})")["ok"], true);
}

TEST_F(HeadlessDriverTest, PrefsRoundTripThroughTheStore) {
    // Reading a key that was never set answers 0 for an int and is not an error.
    EXPECT_EQ(driver.Handle(R"({"cmd":"prefs_get","key":"StorePoints","type":"int"})")["value"], 0);
    EXPECT_TRUE(driver.Handle(R"({"cmd":"prefs_set","key":"StorePoints","value":57})")["ok"]);
    EXPECT_TRUE(driver.Handle(R"({"cmd":"prefs_set","key":"PlayerName","value":"Rayo"})")["ok"]);
    // Read straight from the store, so the driver cannot pass by merely remembering what it was
    // told.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("StorePoints"), 57);
    EXPECT_EQ(driver.Handle(R"({"cmd":"prefs_get","key":"PlayerName","type":"string"})")["value"], "Rayo");
    json prefs = driver.Handle(R"({"cmd":"state"})")["state"]["prefs"];
    EXPECT_EQ(prefs["StorePoints"], 57);
    EXPECT_EQ(prefs["PlayerName"], "Rayo");
}

TEST_F(HeadlessDriverTest, PointerActsOnTheNextFrameInScreenAndWorldSpace) {
    driver.Handle(R"({"cmd":"pointer","phase":"down","x":100,"y":160,"space":"screen"})");
    // The command only queues the event. Until a frame begins the button still reads as up, just
    // as with a real device.
    EXPECT_FALSE(engine::Input::GetMouseButton());
    driver.Handle(R"({"cmd":"step","frames":1})");
    EXPECT_TRUE(engine::Input::GetMouseButtonDown());
    // Screen coordinates read from the top-left; the engine counts from the bottom.
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().x, 100);
    // The y axis is flipped once: on a screen 960 high, 160 from the top is 800 from the bottom.
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().y, static_cast<float>(engine::Screen::height() - 160));

    // Two events are queued before a single step, and both must be taken in that frame: the button
    // reads as released and the pointer is at the new place.
    driver.Handle(R"({"cmd":"pointer","phase":"move","x":1.5,"y":2,"space":"world"})");
    driver.Handle(R"({"cmd":"pointer","phase":"up","x":1.5,"y":2,"space":"world"})");
    driver.Handle(R"({"cmd":"step","frames":1})");
    EXPECT_TRUE(engine::Input::GetMouseButtonUp());
    // World (1.5, 2) times the host's 100 pixels a unit, with no flip because the host's answer
    // already counts from the bottom.
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().x, 150);
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().y, 200);
}

TEST_F(HeadlessDriverTest, RectIsTheScreenBoxFromTheTopLeftAndRefusesWhatIsNotShown) {
    // Fixes the size the numbers below are worked out from: 540 / 320 = 1.6875 pixels for each
    // canvas unit.
    engine::Screen::SetSize(540, 960);
    engine::GameObject* canvas = engine::ui::CreateCanvas("DriverCanvas");  // 320 wide: 1.6875 pixels a unit
    auto* panel = static_cast<engine::ui::RectTransform*>(engine::ui::CreateUIObject("Panel", canvas->transform())->transform());
    panel->SetSizeDelta({100, 50});
    panel->SetAnchoredPosition({0, 100});  // above the centre
    engine::ui::CreateUIObject("Off", canvas->transform())->SetActive(false);
    driver.Handle(R"({"cmd":"step","frames":1})");

    json answer = driver.Handle(R"({"cmd":"rect","path":"DriverCanvas/Panel"})");
    ASSERT_TRUE(answer["ok"]) << answer.dump();
    // Left, top, width, height. The panel is 100 x 1.6875 = 168.75 wide and 84.375 high. Its
    // centre lies 168.75 above the screen's centre at (270, 480), so the left edge is at 185.625
    // and the top at 269.0625.
    const std::vector<double> expected{270 - 84.375, 480 - 168.75 - 42.1875, 168.75, 84.375};
    ASSERT_EQ(answer["rect"].size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(answer["rect"][i].get<double>(), expected[i], 1e-3) << i;

    EXPECT_NE(driver.Handle(R"({"cmd":"rect","path":"DriverCanvas/Off"})")["error"].get<std::string>().find("not active"),
              std::string::npos);
    EXPECT_NE(driver.Handle(R"({"cmd":"rect","path":"DriverCanvas/Gone"})")["error"].get<std::string>().find("no object"),
              std::string::npos);
    // Exists and is active but has neither a UI rectangle nor a sprite, which must give a
    // different error from a wrong path.
    engine::GameObject::Create("Bare");
    EXPECT_NE(driver.Handle(R"({"cmd":"rect","path":"Bare"})")["error"].get<std::string>().find("no rectangle"),
              std::string::npos);
    // A sprite's box goes through the camera (here: 100 pixels a unit, y up).
    static engine::Sprite sprite;  // outlives the runtime that holds the renderer
    sprite.rect = {0, 0, 200, 100};  // 2 x 1 units about its centre
    engine::GameObject* fighter = engine::GameObject::Create("Fighter");
    fighter->transform()->SetLocalPosition({3, 4, 0});
    fighter->AddComponent<engine::SpriteRenderer>()->SetSprite(&sprite);
    answer = driver.Handle(R"({"cmd":"rect","path":"Fighter"})");
    ASSERT_TRUE(answer["ok"]) << answer.dump();
    // World (3, 4) is pixel (300, 400) from the bottom left. The 200 x 100 box reaches from 200 to
    // 400 across and up to 450, which is 960 - 450 = 510 from the top.
    const std::vector<double> box{200, 960 - 450, 200, 100};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(answer["rect"][i].get<double>(), box[i], 1e-3) << i;

    // The panel itself stays active and only its canvas stops drawing, so the driver has to look
    // further than the object's own active flag.
    canvas->GetComponent<engine::ui::Canvas>()->SetEnabled(false);
    EXPECT_NE(driver.Handle(R"({"cmd":"rect","path":"DriverCanvas/Panel"})")["error"].get<std::string>().find("not shown"),
              std::string::npos);
}

TEST_F(HeadlessDriverTest, LogReturnsLinesOnceAndQuitStopsTheRun) {
    // Drops lines logged earlier in the process, which would otherwise come first in the answer
    // and break the count of one.
    engine::Log::TakeRecent();
    engine::Log::Warning("driver test line");
    json lines = driver.Handle(R"({"cmd":"log"})")["lines"];
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["level"], "warning");
    EXPECT_EQ(lines[0]["text"], "driver test line");
    // The first log command took the lines away, so a client that polls sees each line once.
    EXPECT_TRUE(driver.Handle(R"({"cmd":"log"})")["lines"].empty());

    std::istringstream in("{\"cmd\":\"quit\"}\n{\"cmd\":\"step\",\"frames\":5}\n");
    std::ostringstream out;
    EXPECT_EQ(driver.Run(in, out), 0);
    // One answer only: the step after quit is neither answered nor, as the frame count shows,
    // carried out.
    EXPECT_EQ(out.str(), "{\"ok\":true}\n");
    EXPECT_EQ(host.frames, 0);
}

}  // namespace
