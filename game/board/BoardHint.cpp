/*
 * Counts idle time while the board waits for the player, then pulses the sprites of a suggested
 * chain. Each frame Update resets, waits or animates, and an empty m_Cells is what tells waiting
 * from showing. Show fills that list through BoardChains; Clear turns the sprites white again and
 * empties it.
 */
#include "game/board/BoardHint.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/BoardLinks.h"
#include "game/board/BoardShuffle.h"
#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"

BoardHint::BoardHint() {
    _instance = this;
    m_Cells.reserve(64);
}

BoardHint::~BoardHint() {
    if (_instance == this) _instance = nullptr;
}

void BoardHint::OnDestroy() {
    // Cleared only if it still points here, so a newer hint that has taken over stays reachable.
    if (_instance == this) _instance = nullptr;
}

void BoardHint::Update() {
    const ElementGrid* grid = ElementGrid::Instance();
    const BoardShuffle* shuffle = BoardShuffle::Instance();
    // Any touch, on the board or a button, counts as the player being there.
    const bool touched = engine::Input::RawPointerDown() || engine::Input::RawPointerHeld();
    // A new board (dealt again, or changed under the player) starts the wait again.
    const bool changed = grid && grid->BoardVersion() != m_SeenVersion;
    if (grid) m_SeenVersion = grid->BoardVersion();
    if (!grid || touched || changed || !grid->WaitsForPlayer() || (shuffle && shuffle->Shuffling())) {
        m_Idle = 0;
        if (!m_Cells.empty()) Clear();
        return;
    }
    if (m_Cells.empty()) {
        m_Idle += engine::Time::deltaTime();
        if (m_Idle >= m_IdleTime) Show();
        return;
    }
    m_Pulse += engine::Time::deltaTime();
    const float phase = std::fmod(m_Pulse, m_PulsePeriod) / m_PulsePeriod;
    // The cosine makes the pulse start at full brightness without a jump: with a depth of 0.35, b
    // is 1 at phase 0, 0.65 at phase 0.5 and 1 again at the end.
    const float b = 1 - m_PulseDepth * 0.5f * (1 - std::cos(phase * 6.2831853f));
    for (int idx : m_Cells)
        if (MatchThreeElement* e = grid->ElementAt(idx); e && e->m_SpriteRenderer)
            e->m_SpriteRenderer->SetColor({b, b, b, 1});
}

void BoardHint::Show() {
    const ElementGrid* grid = ElementGrid::Instance();
    if (!grid) return;
    m_Chains.Read(*grid);
    // Without a fight the rival colour is -1, which excludes nothing, as Best skips negative
    // colours anyway.
    m_Chains.Best(BoardLinks::EnemyNumberCombo(), BoardLinks::ChallengeColour(), m_MaxLength, m_Cells);
    m_Pulse = 0;
    // Nothing to show: look again after another idle spell.
    if (m_Cells.empty()) m_Idle = 0;
}

void BoardHint::Clear() {
    if (const ElementGrid* grid = ElementGrid::Instance())
        for (int idx : m_Cells)
            if (MatchThreeElement* e = grid->ElementAt(idx); e && e->m_SpriteRenderer)
                e->m_SpriteRenderer->SetColor({1, 1, 1, 1});
    m_Cells.clear();
}
