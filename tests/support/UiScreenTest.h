#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UI.h"

namespace testsupport {

// A headless runtime with the UI on a 540 x 960 screen and the generated art;
// the input queue is emptied before and after. What goes on top (preferences,
// scenes, services) is each suite's own.
class UiScreenTest : public ::testing::Test {
protected:
    UiScreenTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
        engine::ui::UISystem::Install(rt);
        m_OldAssets = engine::Assets::Root();
        engine::Assets::SetRoot(LUCHA_ASSET_DIR);
    }
    ~UiScreenTest() override {
        engine::Assets::SetRoot(m_OldAssets);
        engine::Input::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            rt.Frame(1.0f / 60);
        }
    }
    // Presses a button by its object path, as the driver does.
    static bool Press(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        if (!go || !go->activeInHierarchy()) return false;
        auto* b = go->GetComponent<engine::ui::Button>();
        return b && b->IsInteractable() && b->Click();
    }
    static bool Active(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go && go->activeInHierarchy();
    }

    engine::Runtime rt;

private:
    std::filesystem::path m_OldAssets;
};

}  // namespace testsupport
