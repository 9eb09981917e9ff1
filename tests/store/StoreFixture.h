#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/foundation/Epoch.h"
#include "game/store/StoreServices.h"
#include "services/analytics/AnalyticsService.h"
#include "services/ads/AdService.h"
#include "services/iap/PurchaseService.h"
#include "tests/support/UiScreenTest.h"

namespace store_test {

// The device clock at the start of every test (UTC; the pacer reads it as
// local time, which moves with it second for second).
constexpr std::int64_t kNow = 1'800'000'000;

// A runtime with the UI on a 540 x 960 screen, empty preferences, a wall
// clock that moves with the frames and an analytics system that records.
class StoreTest : public testsupport::UiScreenTest {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        m_Clock = static_cast<double>(kNow);
        Epoch::SetShift(0);
        Epoch::SetUtcSource([this] { return static_cast<std::int64_t>(m_Clock); });
        engine::GameObject* go = engine::GameObject::Create("AnalyticsSystem");
        m_Analytics = std::make_shared<services::analytics::RecordingAnalytics>();
        go->AddComponent<Zanel::Analytics::AnalyticsSystem>()->SetService(m_Analytics);
    }
    void TearDown() override {
        StoreServices::SetPurchaseService(nullptr);
        Epoch::SetUtcSource({});
        Epoch::SetShift(0);
        engine::PlayerPrefs::DeleteAll();
    }

    void Frame() {
        m_Clock += 1.0 / 60;
        engine::Input::BeginFrame();
        rt.Frame(1.0f / 60);
    }
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Moves the clock without running frames (time passing while closed).
    void Wait(std::int64_t seconds) { m_Clock += static_cast<double>(seconds); }


    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : m_Analytics->events)
            if (e.name == name) ++n;
        return n;
    }

    double m_Clock = 0;
    std::shared_ptr<services::analytics::RecordingAnalytics> m_Analytics;
};

}  // namespace store_test
