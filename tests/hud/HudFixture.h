#pragma once
#include <gtest/gtest.h>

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
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/audio/AudioManager.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/fight/FightManager.h"
#include "game/flow/HudManager.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/Epoch.h"
#include "game/foundation/SaveHelper.h"
#include "game/hud/ConsumablePowerupButton.h"
#include "game/hud/ConsumablePowerupManager.h"
#include "game/scenes/GameplayBuild.h"
#include "game/store/AdsController.h"
#include "game/store/FakeTimeDelayAds.h"
#include "services/ads/ScriptedAdService.h"

namespace hudtest {

using engine::Vector2;
using engine::Vector3;

// The real match scene, headless, loaded as "Gameplay" with the persistent
// managers a run has: the scene selector, the audio facade and the ad
// controller over a scripted advert service. The device clock stands still
// unless a test moves it.
class HudScene : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1'800'000'000;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        m_OldRoot = engine::Assets::Root();
        engine::Assets::SetRoot(LUCHA_ASSET_DIR);
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        engine::Random::InitState(11);
        engine::PlayerPrefs::DeleteAll();
        Epoch::SetShift(0);
        Epoch::SetUtcSource([] { return kNow; });
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        rt.reset();
        Epoch::SetUtcSource({});
        engine::PlayerPrefs::DeleteAll();
        engine::Input::Reset();
        engine::Assets::SetRoot(m_OldRoot);
    }

    // World 1 has no tutorial; world 0 opens with one.
    void Build(int world = 1, int round = 0) {
        engine::GameObject* sel = engine::GameObject::Create("SceneSelector");
        engine::DontDestroyOnLoad(sel);
        selector = sel->AddComponent<SceneSelector>();
        selector->m_CampaignID = world;
        audio = AudioManager::Instance();
        audio->m_AllowDebugOfTracksAndSound = true;
        auto service = std::make_unique<services::ads::ScriptedAdService>();
        ads = service.get();
        AdsController::Instance()->SetService(std::move(service));
        FakeTimeDelayAds::Instance();  // the advert pause's first run starts with the match
        if (round > 0) SaveHelper::SetRoundProgress(world, 0, round);
        engine::SceneManager::RegisterScene("Gameplay", scenes::BuildGameplayScene);
        engine::SceneManager::LoadScene("Gameplay");
        rt->ApplyPendingSceneLoad();
        grid = ElementGrid::Instance();
        touch = TouchManager::Instance();
        hud = HudManager::Instance();
        fight = FightManager::Instance();
        consumables = ConsumablePowerupManager::Instance();
        Frames(1);
    }

    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            rt->Frame(dt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Resting() const {
        for (const MatchThreeElement* e : grid->m_Match3Pool)
            if (e->ValidElement() && !e->m_Rigidbody2D->IsSleeping()) return false;
        return true;
    }
    // Frames until the player may draw a chain (at most `limit` seconds).
    bool PlayerTurn(float limit = 20) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            Frames(1);
            if (grid->IsSettled() && Resting() && touch->m_IsActive && !hud->IsPreparingNextFight()) return true;
        }
        return false;
    }
    MatchThreeElement* At(Vector2 cell) const {
        for (MatchThreeElement* e : grid->m_Match3Pool)
            if (e->ValidElement() && e->GetMapPosition() == cell) return e;
        return nullptr;
    }
    Vector2 CellScreen(Vector2 cell) const {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(At(cell)->GetTransPosition());
        return {s.x, s.y};
    }
    static Vector2 Centre(const engine::Component* c) {
        return static_cast<const engine::ui::RectTransform*>(c->transform())->ScreenRect().center();
    }
    // A press and release at one point, as a finger would.
    void Tap(Vector2 screen) {
        engine::Input::QueuePointer(true, screen);
        Frames(1);
        engine::Input::QueuePointer(false, screen);
        Frames(1);
    }
    // Press on a stock button, carry it to `to` over a few frames, release there.
    void DragStock(int type, Vector2 to) {
        const Vector2 from = Centre(Button(type));
        engine::Input::QueuePointer(true, from);
        Frames(1);
        for (int i = 1; i <= 5; ++i) {
            engine::Input::QueuePointerMove(Vector2::Lerp(from, to, static_cast<float>(i) / 5));
            Frames(1);
        }
        engine::Input::QueuePointer(false, to);
        Frames(1);
    }
    ConsumablePowerupButton* Button(int type) const {
        return consumables->m_ButtonsForConsumables[static_cast<size_t>(type)];
    }
    static int Stock(int type) { return SaveHelper::GetInt(SaveHelper::SaveKeys::CONSUMABLE_STOCK, type); }
    static void SetStock(int type, int n) { SaveHelper::SetInt(SaveHelper::SaveKeys::CONSUMABLE_STOCK, type, n); }
    static int Points() { return SaveHelper::GetInt(SaveHelper::SaveKeys::STORE_POINTS); }

    std::unique_ptr<engine::Runtime> rt;
    SceneSelector* selector = nullptr;
    AudioManager* audio = nullptr;
    services::ads::ScriptedAdService* ads = nullptr;
    ElementGrid* grid = nullptr;
    TouchManager* touch = nullptr;
    HudManager* hud = nullptr;
    FightManager* fight = nullptr;
    ConsumablePowerupManager* consumables = nullptr;

private:
    std::filesystem::path m_OldRoot;
};

}  // namespace hudtest
