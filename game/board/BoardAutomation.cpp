#include "game/board/BoardAutomation.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Automation.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/board/BoardHint.h"
#include "game/board/BoardLinks.h"
#include "game/board/BoardShuffle.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"

using engine::Vector2;
using engine::Vector3;

namespace {

const char* StateName(int s) {
    switch (s) {
        case MatchThreeElement::NORMAL: return "NORMAL";
        case MatchThreeElement::SELECTED: return "SELECTED";
        case MatchThreeElement::DESTROYED: return "DESTROYED";
        case MatchThreeElement::POWERUP_NORMAL: return "POWERUP_NORMAL";
        case MatchThreeElement::POWERUP_SELECTED: return "POWERUP_SELECTED";
        case MatchThreeElement::POWERUP_DESTROYED: return "POWERUP_DESTROYED";
        case MatchThreeElement::POWERUP_ACTIVE: return "POWERUP_ACTIVE";
        default: return "?";
    }
}

// Every valid element is at rest: asleep or not moving.
bool BodiesResting(const ElementGrid& grid) {
    for (const MatchThreeElement* e : grid.m_Match3Pool) {
        if (!e || !e->ValidElement() || !e->m_Rigidbody2D) continue;
        if (!e->m_Rigidbody2D->IsSleeping() && e->m_Rigidbody2D->velocity().magnitude() > 0.01f) return false;
    }
    return true;
}

BoardAutomation* g_Driver = nullptr;

nlohmann::json BoardState() {
    const ElementGrid* grid = ElementGrid::Instance();
    if (!grid) return nullptr;
    nlohmann::json cells = nlohmann::json::array();
    const engine::Camera* cam = engine::Camera::main();
    for (size_t i = 0; i < grid->m_Match3Pool.size(); ++i) {
        const MatchThreeElement* e = grid->m_Match3Pool[i];
        if (!e) continue;
        const Vector3 w = e->GetTransPosition();
        // Driver screen pixels, origin top-left, as `pointer` takes them.
        nlohmann::json screen = nullptr;
        if (cam) {
            const Vector3 s = cam->WorldToScreenPoint(w);
            screen = {s.x, static_cast<float>(engine::Screen::height()) - s.y};
        }
        cells.push_back({{"index", static_cast<int>(i)},
                         {"x", e->GetMapPosX()},
                         {"y", e->GetMapPosY()},
                         {"color", e->m_VisualID},
                         {"powerup", e->m_IsPowerup ? e->m_PowerupType : -1},
                         {"valid", e->ValidElement()},
                         {"state", StateName(e->m_CurAnimationState)},
                         {"world", {w.x, w.y}},
                         {"screen", std::move(screen)}});
    }
    const TouchManager* touch = TouchManager::Instance();
    const bool dragging = g_Driver && g_Driver->DragPlaying();
    const LevelManager* level = LevelManager::Instance();
    nlohmann::json hint = nlohmann::json::array();
    if (const BoardHint* h = BoardHint::Instance())
        for (int idx : h->Cells())
            if (const MatchThreeElement* e = grid->ElementAt(idx)) hint.push_back({e->GetMapPosX(), e->GetMapPosY()});
    const BoardShuffle* shuffle = BoardShuffle::Instance();
    return {{"columns", grid->m_GridColumns},
            {"rows", grid->m_GridRows},
            {"initialized", grid->m_Initialized},
            {"cells", cells},
            {"selection", ElementGrid::m_SelectedElements},
            {"powerups", ElementGrid::m_Powerups},
            {"inputActive", touch ? touch->m_IsActive : false},
            {"turns", touch ? touch->m_CurrentTurns : 0},
            {"linesInUse", touch ? touch->m_LinesInUse : 0},
            {"pitch", touch ? touch->m_CurrentPitch : 0.0f},
            {"dragging", dragging},
            {"resting", BodiesResting(*grid)},
            // The fight's countdown step after a counted turn is still part of it.
            {"settled", !dragging && grid->IsSettled() && !BoardLinks::CountdownPending()},
            // A tutorial panel, the pause panel or the store holds the match.
            {"paused", level && level->m_Paused},
            {"gameOver", level && level->m_GameOver},
            // The idle hint's cells in chain order, and the dead boards dealt again.
            {"hint", hint},
            {"reshuffles", shuffle ? shuffle->m_Reshuffles : 0}};
}

nlohmann::json Drag(const nlohmann::json& req) {
    if (!g_Driver) return {{"ok", false}, {"error", "no board in this scene"}};
    const auto it = req.find("cells");
    if (it == req.end() || !it->is_array() || it->empty())
        return {{"ok", false}, {"error", "drag needs \"cells\": [[x,y],...]"}};
    if (it->size() > BoardAutomation::kMaxDragCells)
        return {{"ok", false}, {"error", "drag takes at most 64 cells"}};
    std::array<Vector2, BoardAutomation::kMaxDragCells> cells{};
    int n = 0;
    for (const auto& c : *it) {
        if (!c.is_array() || c.size() != 2 || !c[0].is_number() || !c[1].is_number())
            return {{"ok", false}, {"error", "each cell is [x,y] with numbers"}};
        cells[static_cast<size_t>(n++)] = {c[0].get<float>(), c[1].get<float>()};
    }
    float seconds = 0.5f;
    if (auto s = req.find("seconds"); s != req.end()) {
        if (!s->is_number() || s->get<double>() < 0 || s->get<double>() > 60)
            return {{"ok", false}, {"error", "\"seconds\" must be a number from 0 to 60"}};
        seconds = s->get<float>();
    }
    if (!g_Driver->QueueDrag(cells.data(), n, seconds)) return {{"ok", false}, {"error", "a drag is already playing"}};
    return {{"ok", true}, {"queued", n}};
}

}  // namespace

void BoardAutomation::Awake() {
    if (g_Driver) return;  // one board answers
    g_Driver = this;
    m_Registered = true;
    engine::Automation::AddStateSection("board", BoardState);
    engine::Automation::AddCommand("drag", Drag);
}

void BoardAutomation::OnDestroy() {
    if (!m_Registered) return;
    engine::Automation::RemoveStateSection("board");
    engine::Automation::RemoveCommand("drag");
    g_Driver = nullptr;
    m_Registered = false;
}

bool BoardAutomation::QueueDrag(const Vector2* cells, int count, float seconds) {
    if (m_Phase != Phase::Idle || count <= 0 || count > kMaxDragCells) return false;
    std::copy(cells, cells + count, m_Cells.begin());
    m_Count = count;
    m_Seconds = std::max(0.0f, seconds);
    m_Elapsed = 0;
    engine::Input::QueuePointer(true, CellToScreen(m_Cells[0]));
    m_Phase = Phase::Pressed;
    return true;
}

Vector2 BoardAutomation::CellToScreen(Vector2 cell) {
    Vector3 world{0, 0, 0};
    bool found = false;
    if (const ElementGrid* grid = ElementGrid::Instance()) {
        for (const MatchThreeElement* e : grid->m_Match3Pool)
            if (e && e->ValidElement() && e->GetMapPosition() == cell) {
                world = e->GetTransPosition();
                found = true;
                break;
            }
        if (!found && grid->m_CenterOfGrid) {
            const Vector3 c = grid->m_CenterOfGrid->position();
            world = {c.x + (cell.x - static_cast<float>(grid->m_GridColumns - 1) * 0.5f) * ElementGrid::m_ElementSeparationX,
                     c.y + (cell.y - static_cast<float>(grid->m_GridRows - 1) * 0.5f) * 0.515f, 0};
        }
    }
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return {world.x, world.y};
    const Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vector2 BoardAutomation::PathPoint(float t) const {
    if (m_Count <= 1) return CellToScreen(m_Cells[0]);
    const float segments = static_cast<float>(m_Count - 1);
    const float u = std::clamp(t, 0.0f, 1.0f) * segments;
    const int i = std::min(static_cast<int>(u), m_Count - 2);
    const float f = u - static_cast<float>(i);
    return Vector2::Lerp(CellToScreen(m_Cells[static_cast<size_t>(i)]), CellToScreen(m_Cells[static_cast<size_t>(i) + 1]), f);
}

// Runs after the frame's Update, so what it queues is seen by the next frame.
void BoardAutomation::LateUpdate() {
    switch (m_Phase) {
        case Phase::Idle: return;
        case Phase::Pressed:
            // The press was applied this frame; from the next one on, move.
            if (m_Count > 1) {
                m_Phase = Phase::Moving;
            } else {
                engine::Input::QueuePointer(false, CellToScreen(m_Cells[0]));
                m_Phase = Phase::Released;
            }
            return;
        case Phase::Moving: {
            m_Elapsed += engine::Time::unscaledDeltaTime();
            const float t = m_Seconds > 0 ? m_Elapsed / m_Seconds : 1.0f;
            engine::Input::QueuePointerMove(PathPoint(t));
            if (t >= 1.0f) m_Phase = Phase::Release;
            return;
        }
        case Phase::Release:
            engine::Input::QueuePointer(false, CellToScreen(m_Cells[static_cast<size_t>(m_Count - 1)]));
            m_Phase = Phase::Released;
            return;
        case Phase::Released:
            m_Phase = Phase::Idle;
            return;
    }
}
