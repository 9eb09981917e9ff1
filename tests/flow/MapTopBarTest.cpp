// The campaign map's top bar: its buttons clear the ribbon and each other on
// short and tall screens; Escape closes the store notice before anything else.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/storage/StoreHealth.h"
#include "engine/ui/RectTransform.h"
#include "game/accounts/StoreNoticePopup.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/flow/SettingsMenu.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/scenes/SceneRegistry.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/UiScreenTest.h"

namespace {

constexpr const char* kNoticePanel = "StoreNoticeCanvas/StoreNotice/Panel";

class MapTopBarTest : public testsupport::UiScreenTest {
protected:
    MapTopBarTest() {
        scenes::RegisterAllScenes();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        engine::StoreHealth::Reset();
        engine::GameObject* keep = engine::GameObject::Create("Persistent");
        keep->AddComponent<SceneSelector>();
        keep->AddComponent<Zanel::Analytics::AnalyticsSystem>()->SetService(
            std::make_shared<services::analytics::RecordingAnalytics>());
        engine::DontDestroyOnLoad(keep);
    }
    ~MapTopBarTest() override {
        engine::StoreHealth::Reset();
        engine::PlayerPrefs::DeleteAll();
    }
    void LoadMap() {
        engine::SceneManager::LoadScene("CampaignScreen");
        rt.ApplyPendingSceneLoad();
        Frames(90);
    }
    void Escape() {
        engine::Input::QueueKey(engine::KeyCode::Escape, true);
        engine::Input::QueueKey(engine::KeyCode::Escape, false);
        Frames(1);
    }
    static engine::ui::Rect ScreenRect(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        auto* rt = go ? dynamic_cast<engine::ui::RectTransform*>(go->transform()) : nullptr;
        return rt ? rt->ScreenRect() : engine::ui::Rect{};
    }
};

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    // Touching edges are allowed: half a pixel of rounding.
    constexpr float e = 0.5f;
    return a.xMin() + e < b.xMax() && b.xMin() + e < a.xMax() && a.yMin() + e < b.yMax() && b.yMin() + e < a.yMax();
}

TEST_F(MapTopBarTest, TheTopButtonsClearTheRibbonAndEachOtherOnShortAndTallScreens) {
    const std::string buttons[] = {"Campaign/BackButton", "Campaign/SettingsButton", "Campaign/RankingButton",
                                   "Campaign/MuteButton"};
    const std::string own[] = {"Campaign/Header", "Campaign/Belts"};
    const struct {
        int w, h;
    } screens[] = {{540, 960}, {360, 640}, {1080, 2340}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h));
        engine::Screen::SetSize(screen.w, screen.h);
        LoadMap();
        for (size_t i = 0; i < std::size(buttons); ++i) {
            const engine::ui::Rect r = ScreenRect(buttons[i]);
            ASSERT_GT(r.width, 0) << buttons[i];
            EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= static_cast<float>(screen.w) + 0.5f &&
                        r.yMax() <= static_cast<float>(screen.h) + 0.5f)
                << buttons[i] << " off screen";
            for (const std::string& o : own) EXPECT_FALSE(Overlap(r, ScreenRect(o))) << buttons[i] << " over " << o;
            for (size_t j = i + 1; j < std::size(buttons); ++j)
                EXPECT_FALSE(Overlap(r, ScreenRect(buttons[j]))) << buttons[i] << " over " << buttons[j];
        }
    }
}

TEST_F(MapTopBarTest, EscapeClosesTheStoreNoticeFirstAndTheNextEscapeWhatIsUnderIt) {
    LoadMap();
    ASSERT_TRUE(Press("Campaign/SettingsButton"));
    SettingsMenu* settings = SettingsMenu::Instance();
    ASSERT_TRUE(settings && settings->IsOpen());
    engine::StoreHealth::ReportUnsaved("prefs.db");
    Frames(2);
    ASSERT_TRUE(Active(kNoticePanel));
    Escape();
    EXPECT_FALSE(Active(kNoticePanel));
    EXPECT_TRUE(settings->IsOpen()) << "one Escape, one layer";
    Escape();
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_FALSE(CampaignManager::Instance()->m_Loader->m_FadingOut) << "the map stays";
}

}  // namespace
