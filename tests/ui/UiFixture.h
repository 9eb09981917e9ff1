#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UI.h"

namespace uitest {

// A runtime with the UI system on a 540 x 960 screen; helpers drive the
// pointer one frame at a time the way the platform does.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
        engine::ui::UISystem::Install(rt);
    }
    ~UiTest() override {
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
    }

    void Frame(float dt = 1.0f / 60) {
        engine::Input::BeginFrame();
        rt.Frame(dt);
    }
    void Press(engine::Vector2 p) {
        engine::Input::QueuePointer(true, p);
        Frame();
    }
    void Move(engine::Vector2 p) {
        engine::Input::QueuePointerMove(p);
        Frame();
    }
    void Release(engine::Vector2 p) {
        engine::Input::QueuePointer(false, p);
        Frame();
    }
    void Tap(engine::Vector2 p) {
        Press(p);
        Release(p);
    }

    // A root canvas (320 x 568 reference, match width).
    engine::GameObject* MakeCanvas(const char* name = "Canvas", int order = 0) {
        return engine::ui::CreateCanvas(name, order);
    }
    // A UI object with an Image of the given size, centred at `pos` (canvas
    // units from the parent's centre).
    engine::ui::Image* AddImage(engine::Transform* parent, const char* name, engine::Vector2 pos, engine::Vector2 size) {
        auto* go = engine::ui::CreateUIObject(name, parent);
        auto* rt = static_cast<engine::ui::RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go->AddComponent<engine::ui::Image>();
    }
    engine::ui::Button* AddButton(engine::Transform* parent, const char* name, engine::Vector2 pos, engine::Vector2 size) {
        auto* img = AddImage(parent, name, pos, size);
        auto* b = img->gameObject()->AddComponent<engine::ui::Button>();
        b->colors.fadeDuration = 0;
        return b;
    }
    // Screen pixels of a canvas-unit point relative to the screen centre.
    static engine::Vector2 ScreenAt(engine::Vector2 canvasUnits, float scale = 540.0f / 320.0f) {
        return {270 + canvasUnits.x * scale, 480 + canvasUnits.y * scale};
    }

    engine::Runtime rt;
};

}  // namespace uitest
