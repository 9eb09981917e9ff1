#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/scenes/GameplayScene.h"

namespace boardtest {

using engine::Vector2;
using engine::Vector3;

// The board's share of the real match scene, headless, with the art tables
// from the build's assets. Tests tune the scene data before Build().
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        m_OldRoot = engine::Assets::Root();
        engine::Assets::SetRoot(LUCHA_ASSET_DIR);
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        engine::Random::InitState(7);
        rt = std::make_unique<engine::Runtime>();
        data.powerupEffects = false;
        data.destroyEffects = false;
        data.normalPowerupRate = 0;  // no random powerups unless a test wants them
    }
    void TearDown() override {
        rt.reset();
        engine::Input::Reset();
        engine::Assets::SetRoot(m_OldRoot);
    }

    // Builds the board; `start` runs the match start-up (the first frame).
    void Build(bool start = true) {
        scenes::BuildGameplayBoard(data);
        grid = ElementGrid::Instance();
        touch = TouchManager::Instance();
        level = LevelManager::Instance();
        if (start) Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            rt->Frame(1.0f / 60);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // Frames until the board is settled and every body has fallen asleep (at most `limit` seconds).
    bool Settle(float limit = 10) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            Frames(1);
            if (grid->IsSettled() && Resting()) return true;
        }
        return false;
    }
    bool Resting() const;

    MatchThreeElement* At(Vector2 cell) const {
        for (MatchThreeElement* e : grid->m_Match3Pool)
            if (e->ValidElement() && e->GetMapPosition() == cell) return e;
        return nullptr;
    }
    Vector2 Screen(Vector2 cell) const {
        MatchThreeElement* e = At(cell);
        const Vector3 w = e ? e->GetTransPosition() : Vector3{};
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    // Paints cells with a colour as normal elements (test set-up only).
    void Paint(const std::vector<Vector2>& cells, int colour) {
        for (const Vector2& c : cells) {
            MatchThreeElement* e = At(c);
            ASSERT_NE(e, nullptr);
            e->m_IsPowerup = false;
            e->m_PowerupType = -1;
            e->m_VisualID = colour;
            e->ChooseElementID();
        }
    }
    void MakePowerup(Vector2 cell, int type) {
        MatchThreeElement* e = At(cell);
        ASSERT_NE(e, nullptr);
        e->m_IsPowerup = true;
        e->m_PowerupType = type;
        e->ChooseElementID();
    }
    // One pointer gesture: press on the first cell, one move per frame through
    // the others, release on the last.
    void Drag(const std::vector<Vector2>& cells, int framesPerCell = 3) {
        engine::Input::QueuePointer(true, Screen(cells.front()));
        Frames(1);
        for (size_t i = 1; i < cells.size(); ++i) {
            engine::Input::QueuePointerMove(Screen(cells[i]));
            Frames(framesPerCell);
        }
        engine::Input::QueuePointer(false, Screen(cells.back()));
        Frames(1);
    }

    scenes::GameplaySceneData data;
    std::unique_ptr<engine::Runtime> rt;
    ElementGrid* grid = nullptr;
    TouchManager* touch = nullptr;
    LevelManager* level = nullptr;

private:
    std::filesystem::path m_OldRoot;
};

}  // namespace boardtest
