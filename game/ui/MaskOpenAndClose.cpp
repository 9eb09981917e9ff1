/*
 * Animates the height of a rectangle between 0 and m_EndSize and reports when it is done.
 * Initialize sets the starting height, the target and the callback; Update then moves the size
 * each frame until m_ETA reaches 1.
 */
#include "game/ui/MaskOpenAndClose.h"

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

engine::ui::RectTransform* MaskOpenAndClose::Rect() {
    // Null when the transform is no RectTransform; resizing is then skipped, while the timer and
    // callback still run.
    if (!m_Rect) m_Rect = dynamic_cast<engine::ui::RectTransform*>(transform());
    return m_Rect;
}

void MaskOpenAndClose::Start() {
    if (auto* r = Rect()) m_TargetSize = r->rect().size();
}

void MaskOpenAndClose::Initialize(Delegates::VoidVoid callback, bool closing) {
    m_ETA = 0;
    // A call without a callback must not fire one left from an earlier call.
    m_DoSomethingOnFinished = static_cast<bool>(callback);
    m_OnFinished = std::move(callback);
    if (auto* r = Rect()) {
        engine::Vector2 size = r->rect().size();
        size.y = closing ? m_EndSize : 0;
        r->SetSize(size);
        m_TargetSize = {size.x, closing ? 0 : m_EndSize};
    }
    m_Moving = true;
}

void MaskOpenAndClose::Update() {
    if (!m_Moving) return;
    m_ETA += 2 * engine::Time::deltaTime();
    if (m_ETA >= 1) {
        // Cleared before the callback, which therefore fires once per Initialize. The last resize
        // follows it.
        m_Moving = false;
        m_ETA = 1;
        if (m_DoSomethingOnFinished && m_OnFinished) m_OnFinished();
    }
    // Starts from the current size, not the initial one, which gives the easing; a factor of 1
    // lands exactly on the target.
    if (auto* r = Rect()) r->SetSize(engine::Vector2::Lerp(r->rect().size(), m_TargetSize, m_ETA));
}
