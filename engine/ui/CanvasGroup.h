#pragma once
#include "engine/core/Component.h"

namespace engine::ui {

// Alpha and interaction for a whole subtree. Nested groups multiply alpha and
// AND the flags, unless a group ignores its parents.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    // false: the subtree's selectables do not react (presses still land and
    // are taken from the board).
    bool interactable = true;
    // false: presses pass through the subtree as if it were not there.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool WantsUpdate() const override { return false; }
};

}  // namespace engine::ui
