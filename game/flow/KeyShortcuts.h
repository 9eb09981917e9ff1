#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}

// What Escape (Back on phones) and Enter do on a screen. Each list is asked
// in order, the top-most layer first; the first handler that acts (returns
// true) takes the key. One per scene, set up by the scene's builder.
class KeyShortcuts : public engine::Component {
public:
    using Handler = std::function<bool()>;
    std::vector<Handler> m_Escape;
    std::vector<Handler> m_Return;

    void Update() override;

    // Presses `b` when a player could: shown and interactable.
    static bool PressIfShown(engine::ui::Button* b);
};
