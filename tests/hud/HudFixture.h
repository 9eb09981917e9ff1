#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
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
#include "tests/support/MatchSceneFixture.h"

namespace hudtest {

using engine::Vector2;
using engine::Vector3;

// The real match scene, headless, loaded as "Gameplay" with the persistent
// managers a run has: the scene selector, the audio facade and the ad
// controller over a scripted advert service. The device clock stands still
// unless a test moves it.
class HudScene : public testsupport::MatchSceneFixture {
protected:
    static constexpr std::int64_t kNow = 1'800'000'000;

    HudScene() : MatchSceneFixture(11) {}

    void SetUp() override {
        MatchSceneFixture::SetUp();
        Epoch::SetShift(0);
        Epoch::SetUtcSource([] { return kNow; });
    }
    void TearDown() override {
        MatchSceneFixture::TearDown();
        Epoch::SetUtcSource({});
    }

    // World 1 has no tutorial; world 0 opens with one.
    void Build(int world = 1, int round = 0) {
        LoadMatch(world, [&] {
            audio = AudioManager::Instance();
            audio->m_AllowDebugOfTracksAndSound = true;
            auto service = std::make_unique<services::ads::ScriptedAdService>();
            ads = service.get();
            AdsController::Instance()->SetService(std::move(service));
            FakeTimeDelayAds::Instance();  // the advert pause's first run starts with the match
            if (round > 0) SaveHelper::SetRoundProgress(world, 0, round);
        });
        fight = FightManager::Instance();
        consumables = ConsumablePowerupManager::Instance();
        Frames(1);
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

    AudioManager* audio = nullptr;
    services::ads::ScriptedAdService* ads = nullptr;
    FightManager* fight = nullptr;
    ConsumablePowerupManager* consumables = nullptr;
};

}  // namespace hudtest
