/*
 * Gives the board new colours when it waits for the player but offers no playable chain. While
 * idle, Update tests the board through BoardChains; a dead one starts a timed run of fade out,
 * Deal, fade in and a pause for the banner, with touch input held off throughout. Begin and End
 * bracket that run, and m_Elapsed is the one clock behind its phases.
 */
#include "game/board/BoardShuffle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/board/BoardLinks.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/foundation/LanguageManager.h"

namespace {
// Deals tried before three cells are painted outright.
constexpr int kDeals = 12;
}  // namespace

BoardShuffle::BoardShuffle() { _instance = this; }

BoardShuffle::~BoardShuffle() {
    if (_instance == this) _instance = nullptr;
}

void BoardShuffle::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void BoardShuffle::Start() {
    if (!m_Banner) return;
    if (LanguageManager::IsAlive()) {
        const std::string t = LanguageManager::Instance()->GetText("NoMoves", 0, false);
        // The banner keeps the text it has when the lookup gives an empty string, one starting
        // with "E: " or one that still contains the key.
        if (!t.empty() && t.rfind("E: ", 0) != 0 && t.find("NoMoves") == std::string::npos) m_Banner->text = t;
    }
    m_Banner->gameObject()->SetActive(false);
}

void BoardShuffle::Update() {
    ElementGrid* grid = ElementGrid::Instance();
    if (!grid) return;
    if (m_Phase == Phase::Idle) {
        if (!grid->WaitsForPlayer()) return;
        // Once per board (and per rival colour: a new round may change it).
        const int rival = BoardLinks::EnemyNumberCombo();
        if (grid->BoardVersion() == m_CheckedVersion && rival == m_CheckedRival) return;
        m_CheckedVersion = grid->BoardVersion();
        m_CheckedRival = rival;
        m_Chains.Read(*grid);
        if (!m_Chains.HasChain(rival)) Begin();
        return;
    }
    // A panel over the match holds the reshuffle where it is; one closing
    // gives input back, which waits for the reshuffle's end.
    if (const LevelManager* level = LevelManager::Instance(); level && level->m_Paused) return;
    if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = false;
    m_Elapsed += engine::Time::deltaTime();
    switch (m_Phase) {
        case Phase::FadingOut:
            SetAlpha(1 - std::min(1.0f, m_Elapsed / m_FadeTime));
            // The deal happens once, in the frame that has just set alpha to 0, so the colours
            // change while the sprites are invisible.
            if (m_Elapsed >= m_FadeTime) {
                Deal();
                m_Phase = Phase::FadingIn;
            }
            break;
        case Phase::FadingIn:
            // The clock is not reset between phases, hence the subtraction: with a fade time of
            // 0.3 s, 0.45 s elapsed gives an alpha of 0.5.
            SetAlpha(std::min(1.0f, (m_Elapsed - m_FadeTime) / m_FadeTime));
            if (m_Elapsed >= 2 * m_FadeTime) m_Phase = Phase::Showing;
            break;
        case Phase::Showing:
            // The banner time counts from Begin, not from the end of the fade; the larger value
            // keeps a short banner time from cutting the fade in.
            if (m_Elapsed >= std::max(m_BannerTime, 2 * m_FadeTime)) End();
            break;
        case Phase::Idle: break;
    }
}

void BoardShuffle::Begin() {
    ++m_Reshuffles;
    engine::Log::Info("Board: no chain to play; reshuffling");
    m_Phase = Phase::FadingOut;
    m_Elapsed = 0;
    if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = false;
    if (m_Banner) m_Banner->gameObject()->SetActive(true);
}

void BoardShuffle::End() {
    SetAlpha(1);
    m_Phase = Phase::Idle;
    if (m_Banner) m_Banner->gameObject()->SetActive(false);
    // A reshuffle is no turn: the player simply plays on.
    if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = true;
}

// Replaces the whole sprite colour, not just its alpha, so a tint set elsewhere turns white.
void BoardShuffle::SetAlpha(float a) {
    const ElementGrid* grid = ElementGrid::Instance();
    if (!grid) return;
    for (MatchThreeElement* e : grid->m_Match3Pool)
        if (e && e->ValidElement() && e->m_SpriteRenderer) e->m_SpriteRenderer->SetColor({1, 1, 1, a});
}

// Recolours the normal elements where they stand; powerups keep their colour and nothing moves.
// True means HasChain has confirmed a chain on the new board. Update does not use the result and
// fades in either way.
bool BoardShuffle::Deal() {
    ElementGrid* grid = ElementGrid::Instance();
    if (!grid || grid->m_ElementsToAppear.empty()) return false;
    const int rival = BoardLinks::EnemyNumberCombo();
    int playable = -1;  // a colour of the round other than the rival's
    for (int c : grid->m_ElementsToAppear)
        if (c != rival) {
            playable = c;
            break;
        }
    // Update stored this version and rival before Begin, so giving up here does not start another
    // reshuffle straight away.
    if (playable < 0) return false;  // every colour is the rival's: nothing to deal
    bool ok = false;
    for (int deal = 0; deal < kDeals && !ok; ++deal) {
        for (MatchThreeElement* e : grid->m_Match3Pool) {
            if (!e || !e->ValidElement() || e->m_IsPowerup) continue;
            e->m_VisualID = grid->m_ElementsToAppear[static_cast<size_t>(grid->GetVisualIndex())];
            e->ChooseElementID();
        }
        // HasChain looks at the colours copied by the last Read, not at the elements, so each deal
        // needs a new Read.
        m_Chains.Read(*grid);
        ok = m_Chains.HasChain(rival);
    }
    if (!ok) {
        // The weights keep refusing: three touching cells of the bottom row
        // take a playable colour, so a reshuffle never leaves a dead board.
        for (int x = 0; x + 2 < grid->m_GridColumns && !ok; ++x) {
            // Holds the elements at columns x to x + 2 of row 0; on 7 columns x goes from 0 to 4.
            // A window with a gap or a powerup is skipped. The first full one ends the search,
            // since three neighbours of a colour that is not the rival's form a chain.
            MatchThreeElement* run[3] = {};
            for (MatchThreeElement* e : grid->m_Match3Pool) {
                if (!e || !e->ValidElement() || e->m_IsPowerup || e->GetMapPosY() != 0) continue;
                const int dx = static_cast<int>(e->GetMapPosX()) - x;
                if (dx >= 0 && dx < 3) run[dx] = e;
            }
            if (!run[0] || !run[1] || !run[2]) continue;
            for (MatchThreeElement* e : run) {
                e->m_VisualID = playable;
                e->ChooseElementID();
            }
            m_Chains.Read(*grid);
            ok = m_Chains.HasChain(rival);
        }
    }
    grid->BoardChanged();
    // Read after BoardChanged, so Update counts the dealt board as already tested and does not
    // search it again.
    m_CheckedVersion = grid->BoardVersion();
    m_CheckedRival = rival;
    return ok;
}
