/*
 * Makes a canvas that outlives scene loads and gives it a dimming backdrop, leaving the card and
 * buttons to the calling dialog.
 */
#include "game/store/ModalDialog.h"

#include "engine/ui/Canvas.h"
#include "game/store/StoreUi.h"

namespace storeui {

engine::GameObject* ModalCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject* canvasGo = engine::ui::CreateCanvas(name, sortingOrder);
    engine::DontDestroyOnLoad(canvasGo);
    Blocker("Backdrop", canvasGo->transform(), {0.03f, 0.02f, 0.07f, 0.75f});
    return canvasGo;
}

}  // namespace storeui
