// The driver's key command: a press and release the next stepped frame sees.
#include <gtest/gtest.h>

#include "app/HeadlessDriver.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"

namespace {

using nlohmann::json;

// Counts what a game component would see, frame by frame.
class KeyWatcher : public engine::Component {
public:
    void Update() override {
        // Adds the bool as 0 or 1, so after some frames each counter holds the number of frames in
        // which the key was seen.
        escape += engine::Input::GetKeyDown(engine::KeyCode::Escape);
        back += engine::Input::GetKeyDown(engine::KeyCode::Back);
        enter += engine::Input::GetKeyDown(engine::KeyCode::Return);
        held += engine::Input::GetKey(engine::KeyCode::Escape);
    }
    int escape = 0, back = 0, enter = 0, held = 0;
};

// The least a driver needs to step frames: a fixed frame time of a sixtieth of a second, no
// screenshots and no screen positions. The runtime is only referred to and must outlive the host.
class Host : public app::DriverHost {
public:
    explicit Host(engine::Runtime& rt) : m_Runtime(rt) {}
    void StepFrame(float dt) override {
        // Input moves on before the components update, so a key given between two frames is seen
        // as pressed in the coming frame and is over in the one after.
        engine::Input::BeginFrame();
        m_Runtime.Frame(dt);
    }
    float FrameTime() const override { return 1.0f / 60; }
    bool Screenshot(const std::filesystem::path&, std::string&) override { return false; }
    std::optional<engine::Vector2> WorldToScreen(engine::Vector2) const override { return std::nullopt; }

private:
    engine::Runtime& m_Runtime;
};

// The driver refers to the host and the host to the runtime, so the members are declared in that
// order and destroyed in reverse. Input is global state, so it is reset on both sides of a test to
// keep a key from reaching the next one.
class DriverKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::Reset();
        watcher = engine::GameObject::Create("Watcher")->AddComponent<KeyWatcher>();
    }
    void TearDown() override { engine::Input::Reset(); }
    engine::Runtime runtime;
    Host host{runtime};
    app::HeadlessDriver driver{host};
    KeyWatcher* watcher = nullptr;
};

TEST_F(DriverKeyTest, EscapeAndReturnAreSeenOnceOnTheNextFrameAndNotHeldAfter) {
    EXPECT_EQ(driver.Handle(R"({"cmd":"key","key":"Escape"})"), json::parse(R"({"ok":true})"));
    EXPECT_EQ(watcher->escape, 0);  // nothing before a step
    // Three frames and not one, because a press that stayed on would be counted up to 3.
    driver.Handle(R"({"cmd":"step","frames":3})");
    EXPECT_EQ(watcher->escape, 1);
    EXPECT_EQ(watcher->back, 1);  // as the window reports Escape: also the phone's Back
    EXPECT_EQ(watcher->held, 0);  // a tap: released with the press, never held
    EXPECT_EQ(watcher->enter, 0);
    driver.Handle(R"({"cmd":"key","key":"Return"})");
    driver.Handle(R"({"cmd":"step","frames":2})");
    EXPECT_EQ(watcher->enter, 1);
    EXPECT_EQ(watcher->escape, 1);
}

TEST_F(DriverKeyTest, OtherKeysAndMissingArgumentsAreRefused) {
    // In turn: no key given, a key the command does not offer, a value that is not a string, and
    // the right name in the wrong case.
    for (const char* line : {R"({"cmd":"key"})", R"({"cmd":"key","key":"Space"})", R"({"cmd":"key","key":1})",
                             R"({"cmd":"key","key":"escape"})"}) {
        const json answer = driver.Handle(line);
        EXPECT_FALSE(answer["ok"]) << line;
        // Each refusal mentions Escape, so the answer itself tells a script writer a name that
        // works.
        EXPECT_NE(answer["error"].get<std::string>().find("Escape"), std::string::npos) << line;
    }
    // Steps once after the refusals, since a key queued by mistake would only show in a frame.
    driver.Handle(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(watcher->escape + watcher->enter, 0);
}

}  // namespace
