/*
 * Adjusts two lists of scene objects once at start: one is lowered to clear a notch, the other is
 * dimmed and blocked unless the player is an adult.
 */
#include "game/ui/DeviceScale.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/SaveHelper.h"

// Stored values other than 1 count as underage.
bool DeviceScale::PlayerIsAdult() { return SaveHelper::GetInt(SaveHelper::SaveKeys::IS_ADULT) == 1; }

void DeviceScale::Start() {
    if (deviceIsIphoneX) {
        for (engine::GameObject* o : ObjectsArray) {
            if (!o) continue;
            engine::Vector3 p = o->transform()->position();
            p.y -= medidaMaster;
            o->transform()->SetPosition(p);
        }
    }
    const bool adult = PlayerIsAdult();
    for (engine::GameObject* o : ObjectsHide) {
        if (!o) continue;
        // Replaces the image's own tint with white, at alpha 0.6 for a minor.
        if (auto* image = o->GetComponent<engine::ui::Image>()) image->color = engine::Color(1, 1, 1, adult ? 1.0f : 0.6f);
        if (auto* button = o->GetComponentInChildren<engine::ui::Button>(true)) button->interactable = adult;
    }
}
