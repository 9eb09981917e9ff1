#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
}
class StoreManager;

namespace scenes {

// The store panel every scene shows (title screen, campaign map, the match's
// pause layer): the four powerup offers, the point packs, the points, a
// confirmation pop-up and the powerups' information pop-up, with the scene's
// StoreManager. Built hidden; `ShowStore(true)` shows it.
struct StorePanel {
    StoreManager* store = nullptr;
    engine::GameObject* root = nullptr;  // "StorePanel" under the given parent
    // Hides the store by default; a scene that must do more (the match
    // unpauses) replaces the handler: `close->onClick.Clear()` then Add.
    engine::ui::Button* close = nullptr;
    engine::ui::Button* info = nullptr;
};

// `parent` is a canvas or a stretched UI object of the 320 x 568 base canvas.
// Object paths: <parent>/StorePanel/Card/Offer{i}/Buy, .../Pack{i}/Buy,
// .../Card/Close, .../StorePanel/PurchasePopup/Card/Yes|No,
// .../StorePanel/InfoPopup/Card/Close.
StorePanel BuildStorePanel(engine::Transform* parent);

}  // namespace scenes
