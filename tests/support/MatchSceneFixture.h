#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/flow/HudManager.h"
#include "game/flow/SceneSelector.h"
#include "game/scenes/GameplayScene.h"

namespace testsupport {

using engine::Vector2;
using engine::Vector3;

// The match scene, headless, with the art tables from the build's assets and
// an empty preference store. Board, fight and HUD tests each build the part
// they need on it; the frame stepping, the cell lookups and the board checks
// are shared.
class MatchSceneFixture : public ::testing::Test {
protected:
    explicit MatchSceneFixture(std::uint32_t seed) : m_Seed(seed) {}

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        m_OldRoot = engine::Assets::Root();
        engine::Assets::SetRoot(LUCHA_ASSET_DIR);
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        engine::Random::InitState(m_Seed);
        engine::PlayerPrefs::DeleteAll();
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        rt.reset();
        engine::PlayerPrefs::DeleteAll();
        engine::Input::Reset();
        engine::Assets::SetRoot(m_OldRoot);
    }

    // The whole "Gameplay" scene in `world`, built in place (no scene load).
    void BuildMatchInPlace(int world) {
        selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
        selector->m_CampaignID = world;
        scenes::BuildGameplayScene(engine::Scene{"Gameplay", 1});
        FindMatchManagers();
        Frames(1);
    }
    // The "Gameplay" scene loaded by the scene manager, as a run loads it,
    // with a persistent scene selector; `before` runs once the selector exists.
    template <typename Before = void (*)()>
    void LoadMatch(int world, Before before = [] {}) {
        engine::GameObject* sel = engine::GameObject::Create("SceneSelector");
        engine::DontDestroyOnLoad(sel);
        selector = sel->AddComponent<SceneSelector>();
        selector->m_CampaignID = world;
        before();
        engine::SceneManager::RegisterScene("Gameplay", scenes::BuildGameplayScene);
        engine::SceneManager::LoadScene("Gameplay");
        rt->ApplyPendingSceneLoad();
        FindMatchManagers();
    }
    void FindMatchManagers() {
        grid = ElementGrid::Instance();
        touch = TouchManager::Instance();
        hud = HudManager::Instance();
    }

    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            rt->Frame(dt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    // Every body on the board has fallen asleep.
    bool Resting() const {
        for (const MatchThreeElement* e : grid->m_Match3Pool)
            if (e->ValidElement() && !e->m_Rigidbody2D->IsSleeping()) return false;
        return true;
    }
    // Frames until the player may draw a chain (at most `limit` seconds).
    bool PlayerTurn(float limit = 20) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            Frames(1);
            if (grid->IsSettled() && Resting() && touch->m_IsActive && !(hud && hud->IsPreparingNextFight()))
                return true;
        }
        return false;
    }

    MatchThreeElement* At(Vector2 cell) const {
        for (MatchThreeElement* e : grid->m_Match3Pool)
            if (e->ValidElement() && e->GetMapPosition() == cell) return e;
        return nullptr;
    }
    Vector2 Screen(Vector2 cell) const {
        MatchThreeElement* e = At(cell);
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(e ? e->GetTransPosition() : Vector3{});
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
    // One pointer gesture: press on the first cell, a move every few frames
    // through the others, release on the last.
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

    // The valid elements of a column, bottom to top on screen.
    std::vector<MatchThreeElement*> Column(int c) const {
        std::vector<MatchThreeElement*> column;
        for (MatchThreeElement* e : grid->m_Match3Pool)
            if (e->ValidElement() && e->GetMapPosX() == static_cast<float>(c)) column.push_back(e);
        std::sort(column.begin(), column.end(),
                  [](auto* a, auto* b) { return a->GetTransformPosY() < b->GetTransformPosY(); });
        return column;
    }
    // Every column holds a full set of valid elements whose map rows, bottom
    // to top on screen, are 0, 1, 2, ...; with `asleep`, every one rests.
    void ExpectColumnsInMapOrder(bool asleep = false) const {
        for (int c = 0; c < grid->m_GridColumns; ++c) {
            const std::vector<MatchThreeElement*> column = Column(c);
            ASSERT_EQ(column.size(), static_cast<size_t>(grid->m_GridRows)) << "column " << c;
            for (size_t r = 0; r < column.size(); ++r) {
                EXPECT_EQ(column[r]->GetMapPosY(), static_cast<float>(r)) << "column " << c << " " << column[r]->name();
                if (asleep) {
                    EXPECT_TRUE(column[r]->m_Rigidbody2D->IsSleeping()) << "column " << c << " row " << r;
                }
            }
        }
    }

    std::unique_ptr<engine::Runtime> rt;
    SceneSelector* selector = nullptr;
    ElementGrid* grid = nullptr;
    TouchManager* touch = nullptr;
    HudManager* hud = nullptr;

private:
    std::uint32_t m_Seed;
    std::filesystem::path m_OldRoot;
};

}  // namespace testsupport
