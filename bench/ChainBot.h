/*
 * Plays the board by queueing pointer events for one chain of three equal elements at a time, and
 * counts the chains released and those that destroyed elements. Frame is a small state machine
 * that runs once per game frame, before the input and runtime steps, so the frame that follows
 * sees what it queued. It waits for a still board, lets FindChain choose three cells, then spreads
 * press, moves and release over several frames. The grid, the touch manager and the main camera
 * must exist before the first call.
 */
#pragma once
// A player's stand-in for the board benchmarks: draws chains of three through
// the real pointer.
#include "engine/core/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/flow/HudManager.h"

namespace bench {

using engine::Vector2;
using engine::Vector3;

// Draws one chain at a time: press, one move per few frames, release.
// With `handBack` it also gives the board its input back after each chain,
// as the fight would (a board without the fight).
class ChainBot {
public:
    explicit ChainBot(bool handBack) : m_HandBack(handBack) {}
    void Frame() {
        ElementGrid* grid = ElementGrid::Instance();
        TouchManager* touch = TouchManager::Instance();
        if (m_CheckResolved) {
            // The frame after the release: the chain is being destroyed.
            m_CheckResolved = false;
            // At least three elements must be marked destroyed while still initialized; a release
            // the board ignored adds to chains but not to resolved.
            int dying = 0;
            for (const MatchThreeElement* e : grid->m_Match3Pool) dying += e->m_HasBeenDestroyed && e->m_Initialized;
            if (dying >= 3) ++resolved;
        }
        if (m_Step == 0) {
            // Cells are chosen only on a still board, since they are kept for the whole gesture.
            if (!grid->IsSettled() || !Resting(*grid)) return;
            if (m_HandBack) {
                // Stand-in for the fight handing control back after an exchange.
                touch->m_IsActive = true;
            } else if (!touch->m_IsActive || (HudManager::Instance() && HudManager::Instance()->IsPreparingNextFight())) {
                return;
            }
            if (!FindChain(*grid)) return;
            engine::Input::QueuePointer(true, Screen(m_Chain[0]));
            m_Step = 1;
            m_Wait = 3;
            return;
        }
        // With the press on frame 0, the moves to cells 1 and 2 come on frames 3 and 6, the
        // release on frame 9 and the resolved check on frame 10.
        if (--m_Wait > 0) return;
        m_Wait = 3;
        if (m_Step < 3) {
            engine::Input::QueuePointerMove(Screen(m_Chain[m_Step]));
            ++m_Step;
        } else {
            engine::Input::QueuePointer(false, Screen(m_Chain[2]));
            m_Step = 0;
            ++chains;
            m_CheckResolved = true;
        }
    }
    int chains = 0;
    int resolved = 0;

private:
    // Sleeping bodies and speeds up to 0.01 count as rest; elements that are not valid are
    // ignored.
    static bool Resting(const ElementGrid& grid) {
        for (const MatchThreeElement* e : grid.m_Match3Pool)
            if (e->ValidElement() && !e->m_Rigidbody2D->IsSleeping() && e->m_Rigidbody2D->velocity().magnitude() > 0.01f)
                return false;
        return true;
    }
    bool m_HandBack;
    bool m_CheckResolved = false;
    const MatchThreeElement* At(const ElementGrid& grid, Vector2 cell) const {
        for (const MatchThreeElement* e : grid.m_Match3Pool)
            if (e->ValidElement() && e->GetMapPosition() == cell) return e;
        return nullptr;
    }
    // Takes the first match in pool order and leaves m_Chain unchanged when there is none.
    bool FindChain(const ElementGrid& grid) {
        static constexpr int kDirs[8][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, 1}, {-1, -1}};
        for (const MatchThreeElement* a : grid.m_Match3Pool) {
            if (!a->ValidElement() || a->m_IsPowerup) continue;
            for (const auto& d1 : kDirs) {
                const Vector2 bc{a->GetMapPosX() + static_cast<float>(d1[0]), a->GetMapPosY() + static_cast<float>(d1[1])};
                const MatchThreeElement* b = At(grid, bc);
                if (!b || b->m_IsPowerup || b->m_VisualID != a->m_VisualID) continue;
                for (const auto& d2 : kDirs) {
                    const Vector2 cc{bc.x + static_cast<float>(d2[0]), bc.y + static_cast<float>(d2[1])};
                    // Stops the chain doubling back: from (2,3) right to (3,3), then left, is
                    // (2,3) again.
                    if (cc == a->GetMapPosition()) continue;
                    const MatchThreeElement* c = At(grid, cc);
                    if (!c || c->m_IsPowerup || c->m_VisualID != a->m_VisualID) continue;
                    m_Chain[0] = a->GetMapPosition();
                    m_Chain[1] = bc;
                    m_Chain[2] = cc;
                    return true;
                }
            }
        }
        return false;
    }
    // Looks the element up anew for each event, so the pointer follows its current position; an
    // empty cell gives the world origin.
    Vector2 Screen(Vector2 cell) const {
        const MatchThreeElement* e = At(*ElementGrid::Instance(), cell);
        const Vector3 w = e ? e->GetTransPosition() : Vector3{};
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    Vector2 m_Chain[3];
    int m_Step = 0;
    int m_Wait = 0;
};

}  // namespace bench
