#include "game/flow/KeyShortcuts.h"

#include "engine/core/Input.h"
#include "engine/ui/Selectable.h"

namespace {
bool Run(const std::vector<KeyShortcuts::Handler>& handlers) {
    for (const auto& h : handlers)
        if (h && h()) return true;
    return false;
}
}  // namespace

void KeyShortcuts::Update() {
    using engine::Input;
    using engine::KeyCode;
    // The window reports Escape as both keys; one press acts once.
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Back)) Run(m_Escape);
    if (Input::GetKeyDown(KeyCode::Return)) Run(m_Return);
}

bool KeyShortcuts::PressIfShown(engine::ui::Button* b) {
    return b && b->Click();
}
