#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
}
class RankingController;
class RankingUIController;

namespace scenes {

// The ranking panel the title screen, the campaign map and the match's pause
// menu show: two character tabs, five world buttons, the five best of the
// selected board, the player's own row and the support id. Built hidden;
// activating `root` opens it (and reads the board), the close button hides it.
struct RankingPanel {
    engine::GameObject* root = nullptr;  // "RankingPanel/Screen" under the given parent
    RankingController* controller = nullptr;
    RankingUIController* view = nullptr;
    engine::ui::Button* close = nullptr;
};

// `parent` is a canvas or a stretched UI object of the 320 x 568 base canvas.
// Object paths: <parent>/RankingPanel/Screen/Card/Tab{0,1},
// .../Card/Worlds/World{0..4}, .../Card/Row{0..4}, .../Card/Own, .../Card/Close.
RankingPanel BuildRankingPanel(engine::Transform* parent);

// A round ranking button for a screen: greyed out and not interactable for a
// player who is not of age (who has no account to rank). Opens `panel`.
engine::ui::Button* BuildRankingButton(engine::Transform* parent, float x, float y, float size, engine::GameObject* panel);

}  // namespace scenes
