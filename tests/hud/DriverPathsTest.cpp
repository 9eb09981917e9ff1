// Every HUD button a player can press is named in the driver's "hud" section,
// so a script presses it by path rather than by screen position.
#include <string>

#include "engine/core/Automation.h"
#include "engine/ui/Selectable.h"
#include "game/hud/HudAutomation.h"
#include "game/presentation/GameOverCamerasManager.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

class DriverPaths : public HudScene {
protected:
    nlohmann::json Paths() { return engine::Automation::CollectState()["hud"]["paths"]; }
    // What the driver's press does: the button at that object path, clicked.
    bool PressPath(const nlohmann::json& path) {
        if (!path.is_string()) return false;
        for (engine::ui::Button* b : rt->FindObjectsOfType<engine::ui::Button>())
            if (HudAutomation::PathOf(b) == path.get<std::string>()) return b->Click();
        return false;
    }
};

TEST_F(DriverPaths, MuteVideoAndTheGameOverVideoButtonsHaveTheirPaths) {
    Build(1);
    ASSERT_TRUE(PlayerTurn());
    nlohmann::json paths = Paths();
    ASSERT_TRUE(paths["mute"].is_string()) << paths.dump();
    ASSERT_TRUE(paths["video"].is_string()) << paths.dump();
    const int audio = hud->m_AudioState;
    ASSERT_TRUE(PressPath(paths["mute"]));
    EXPECT_NE(hud->m_AudioState, audio) << "the press is the mute button's";

    fight->OnDefeatedOver(true);  // the player falls
    Seconds(1.5f);
    paths = Paths();
    ASSERT_TRUE(paths["gameOverVideo"].is_string()) << paths.dump();
    EXPECT_TRUE(paths["mute"].is_null()) << "covered by the game-over screen";
    ASSERT_TRUE(PressPath(paths["gameOverVideo"]));
    Seconds(1.0f);
    EXPECT_TRUE(hud->m_PopupGameOverCams->IsShown());
    paths = Paths();
    EXPECT_TRUE(paths["popupVideo"].is_string()) << paths.dump();
    ASSERT_TRUE(paths["popupClose"].is_string()) << paths.dump();
    ASSERT_TRUE(PressPath(paths["popupClose"]));
    Seconds(1.2f);
    paths = Paths();
    EXPECT_TRUE(paths["popupClose"].is_null()) << "the pop-up went away";
    EXPECT_TRUE(paths["gameOverVideo"].is_string()) << paths.dump();
}

}  // namespace
}  // namespace hudtest
