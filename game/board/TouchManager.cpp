#include "game/board/TouchManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/BoardLinks.h"
#include "game/board/ElementGrid.h"
#include "game/board/LevelManager.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TutorialHand.h"
#include "game/presentation/GlobalResources.h"

using engine::Vector2;
using engine::Vector3;

TouchManager::TouchManager() {
    _instance = this;
    m_Hits.reserve(16);
}

TouchManager::~TouchManager() {
    if (_instance == this) _instance = nullptr;
}

void TouchManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void TouchManager::Initialize() {
    ClearAllLines();
    m_ForceEnd = false;
    m_Calculating = false;
    m_Initialized = true;
    m_CurrentPitch = m_DefaultPitch;
}

void TouchManager::SetTurns(int turns) {
    m_CurrentTurns = turns;
    BoardLinks::UpdateTurnCounter(m_CurrentTurns);
}

void TouchManager::UpdateTurns() {
    if (m_CurrentTurns > 0) --m_CurrentTurns;
    BoardLinks::UpdateTurnCounter(m_CurrentTurns);
}

Vector2 TouchManager::ScreenToWorld(Vector2 screen) const {
    engine::Camera* cam = m_MainCam ? m_MainCam : engine::Camera::main();
    if (!cam) return screen;
    const Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y};
}

void TouchManager::Update() {
    // Input blocked under a held chain (a round ending, a panel opening):
    // the chain is dropped. Kept, its elements stayed selected and listed,
    // and the next chain, even of another colour, resolved them with it.
    if (m_Initialized && m_Calculating && !m_IsActive) CancelChain();
    if (!m_Initialized || !m_IsActive) return;
    if (const LevelManager* level = LevelManager::Instance(); level && level->m_GameOver) return;
    const bool down = engine::Input::GetMouseButtonDown(0);
    const bool up = engine::Input::GetMouseButtonUp(0);
    if (down) {
        m_FirstTouchedObject = -1;
        m_CurrentTouchedObject = nullptr;
        m_CurrentTouchedElement = nullptr;
        m_ElementType = -1;
        m_Calculating = true;
        m_StartOfLine = true;
        m_HasLastProbe = false;
    } else if (!m_Calculating) {
        if (up || m_ForceEnd) EndChain();
        return;
    }
    const Vector3 mouse = engine::Input::mousePosition();
    _touchPos = ClampToScreen({mouse.x, mouse.y});
    const Vector2 world = ScreenToWorld(_touchPos);
    _touchToWorldPos = {world.x, world.y, 0};
    if (engine::Input::GetMouseButton(0)) {
        SweepTo(world);
    } else if (up && m_HasLastProbe && !(world == m_LastProbe)) {
        // The path up to the release point was travelled while pressed.
        SweepTo(world);
    }
    if (up || m_ForceEnd) EndChain();
}

void TouchManager::SweepTo(Vector2 world) {
    if (!m_HasLastProbe) {
        m_HasLastProbe = true;
        m_LastProbe = world;
        CheckTouch(world);
        return;
    }
    const Vector2 from = m_LastProbe;
    const float distance = Vector2::Distance(from, world);
    const int steps = ProbeCount(distance);
    m_LastProbe = world;
    m_LastSweepProbes = steps;
    for (int k = 1; k <= steps; ++k) {
        if (m_ForceEnd) break;
        CheckTouch(Vector2::Lerp(from, world, static_cast<float>(k) / static_cast<float>(steps)));
    }
}

int TouchManager::ProbeCount(float distance) {
    if (!std::isfinite(distance) || distance <= 0) return 1;
    const float steps = std::ceil(distance / kMaxProbeStep);
    return steps >= static_cast<float>(kMaxProbes) ? kMaxProbes : std::max(1, static_cast<int>(steps));
}

// The driver and odd platforms may report any number; the board lies within
// the frame, and a position outside it only ever meant its edge.
Vector2 TouchManager::ClampToScreen(Vector2 p) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float x = std::isfinite(p.x) ? std::clamp(p.x, 0.f, std::max(w, 0.f)) : 0.f;
    const float y = std::isfinite(p.y) ? std::clamp(p.y, 0.f, std::max(h, 0.f)) : 0.f;
    return {x, y};
}

engine::BoxCollider2D* TouchManager::ColliderAt(Vector2 world) {
    engine::Physics2D::OverlapPointAll(world, m_Hits);
    for (engine::BoxCollider2D* c : m_Hits)
        if (auto* e = c->gameObject()->GetComponent<MatchThreeElement>(); e && e->ValidElement()) return c;
    return m_Hits.empty() ? nullptr : m_Hits.front();
}

bool TouchManager::CheckDistanceBetweenElements(Vector2 a, Vector2 b) const {
    return std::fabs(a.x - b.x) <= 1.0f && std::fabs(a.y - b.y) <= 1.0f;
}

bool TouchManager::CanAddPowerup(bool powerup, int poolIndex) {
    if (!powerup) return true;
    if (m_CurrentPowerupID == -1) {
        m_CurrentPowerupID = poolIndex;
        return true;
    }
    return m_CurrentPowerupID == poolIndex;
}

void TouchManager::CheckTouch(Vector2 world) {
    engine::BoxCollider2D* hit = ColliderAt(world);
    if (!hit) return;
    m_CurrentTouchedObject = hit->gameObject();
    MatchThreeElement* e = m_CurrentTouchedObject->GetComponent<MatchThreeElement>();
    m_CurrentTouchedElement = e;
    if (!e || !e->ValidElement()) return;
    if (m_CurrentTurns <= 0) {
        m_ForceEnd = true;
        return;
    }
    ElementGrid* grid = ElementGrid::Instance();
    if (!grid) return;
    auto& selection = ElementGrid::m_SelectedElements;
    // A powerup shows the colour of the chain in progress; within one frame's
    // sweep it may not have caught up with a chain started in that frame.
    if (e->m_IsPowerup) e->m_VisualID = BoardLinks::GlobalID();
    const int idx = e->m_ArrayID;

    if (m_StartOfLine) {
        if (grid->m_Hand) grid->m_Hand->ShowLine(false);
        m_ElementType = e->m_VisualID;
        BoardLinks::SetGlobalID(m_ElementType);
        selection.push_back(idx);
        e->SelectElement();
        m_FirstTouchedObject = idx;
        BoardLinks::UpdateCounter(1, m_ElementType, true);
        m_StartOfLine = false;
        if (e->m_IsPowerup) {
            BoardLinks::PlaySFX(P_SfxID::Match3_Powerup_Selected, 1.0f);
            m_CurrentPowerupID = idx;
        } else {
            BoardLinks::PlaySFX(P_SfxID::Match3_Element_Selected, 1.0f);
            m_CurrentPowerupID = -1;
        }
    }

    MatchThreeElement* anchor = grid->ElementAt(m_FirstTouchedObject);
    if (!anchor) return;
    if (e->m_VisualID == m_ElementType && CanAddPowerup(e->m_IsPowerup, idx) &&
        CheckDistanceBetweenElements(anchor->GetMapPosition(), e->GetMapPosition())) {
        if (grid->CheckSelectedElements(idx)) {
            if (selection.size() > 1 && m_FirstTouchedObject != selection.back()) {
                m_FirstTouchedObject = selection.back();
                anchor = grid->ElementAt(m_FirstTouchedObject);
            }
            if (anchor && CheckDistanceBetweenElements(anchor->GetMapPosition(), e->GetMapPosition())) {
                AddLineBetweenElements(anchor->GetTransPosition(), e->GetTransPosition(), anchor->GetMapPosition(),
                                       e->GetMapPosition(), e->m_IsPowerup);
                e->SelectElement();
                selection.push_back(idx);
            } else {
                m_ForceEnd = true;
            }
        } else if (selection.size() > 1 && selection[selection.size() - 2] == idx) {
            RemoveLastLine();
            MatchThreeElement* last = grid->ElementAt(selection.back());
            if (last) {
                last->DeselectElement();
                if (last->m_IsPowerup) m_CurrentPowerupID = -1;
            }
            selection.pop_back();
        }
        m_FirstTouchedObject = idx;
        return;
    }
    if (!CheckDistanceBetweenElements(anchor->GetMapPosition(), e->GetMapPosition())) m_ForceEnd = true;
}

void TouchManager::AddLineBetweenElements(Vector3 anchorWorld, Vector3 elementWorld, Vector2 anchorMap,
                                          Vector2 elementMap, bool elementIsPowerup) {
    m_CurrentPitch += m_CrescendoPitch;
    if (elementIsPowerup) BoardLinks::PlaySFX(P_SfxID::Match3_Powerup_Selected, 1.0f);
    else BoardLinks::PlaySFX(P_SfxID::Match3_Element_Selected, m_CurrentPitch);
    ++m_LinesInUse;
    BoardLinks::UpdateCounter(1, m_ElementType, true);
    const int lines = static_cast<int>(m_ConnectingLines.size());
    if (m_LinesInUse < lines) {
        const auto i = static_cast<size_t>(m_LinesInUse - 1);
        _newLinePos.x = (anchorWorld.x + elementWorld.x) * 0.5f;
        _newLinePos.y = (anchorWorld.y + elementWorld.y) * 0.5f;
        _quat = CalculateLineOrientation(anchorMap, elementMap);
        if (engine::Transform* line = m_ConnectingLines[i]) {
            line->SetPosition(_newLinePos);
            line->SetRotationZ(_quat);
        }
        if (i < m_LineImages.size() && m_LineImages[i]) {
            const GlobalResources* gr = GlobalResources::Instance();
            const bool warning = m_ElementType == BoardLinks::EnemyNumberCombo() && !BoardLinks::IsMinion();
            m_LineImages[i]->SetSprite(gr ? (warning ? gr->m_ElementBadLine : gr->m_ElementLine) : nullptr);
        }
    } else if (m_LinesInUse == lines) {
        m_ForceEnd = true;
    }
}

float TouchManager::CalculateLineOrientation(Vector2 a, Vector2 b) {
    if (std::fabs(a.x - b.x) < 0.2f) return 0.0f;
    if (std::fabs(a.y - b.y) < 0.2f) return 90.0f;
    return (a.x - b.x) * (a.y - b.y) < 0 ? 45.0f : -45.0f;
}

void TouchManager::RemoveLastLine() {
    if (BoardLinks::GetMasterComboNumberForID(m_ElementType) > 0) BoardLinks::UpdateCounter(-1, m_ElementType, true);
    m_CurrentPitch -= m_CrescendoPitch;
    if (m_LinesInUse > 0) {
        const auto i = static_cast<size_t>(m_LinesInUse - 1);
        if (i < m_LineImages.size() && m_LineImages[i]) {
            const GlobalResources* gr = GlobalResources::Instance();
            m_LineImages[i]->SetSprite(gr ? gr->m_ElementsEmpty : nullptr);
        }
        --m_LinesInUse;
    }
}

void TouchManager::ClearAllLines() {
    const GlobalResources* gr = GlobalResources::Instance();
    for (engine::SpriteRenderer* r : m_LineImages)
        if (r) r->SetSprite(gr ? gr->m_ElementsEmpty : nullptr);
    m_LinesInUse = 0;
}

void TouchManager::CancelChain() {
    ElementGrid* grid = ElementGrid::Instance();
    m_CurrentPitch = m_DefaultPitch;
    ClearAllLines();
    if (grid && grid->m_Hand) grid->m_Hand->ShowLine(true);
    auto& selection = ElementGrid::m_SelectedElements;
    const int n = static_cast<int>(selection.size());
    if (grid)
        for (int idx : selection) grid->DeselectElementAt(idx);
    // Every selected element was counted on the counters; give them back.
    if (n > 0 && BoardLinks::GetMasterComboNumberForID(m_ElementType) > 0) BoardLinks::UpdateCounter(-n, m_ElementType, true);
    BoardLinks::DisableCounters();
    selection.clear();
    m_CurrentPowerupID = -1;
    m_ForceEnd = false;
    m_Calculating = false;
}

void TouchManager::EndChain() {
    if (!m_Calculating) return;
    ElementGrid* grid = ElementGrid::Instance();
    m_CurrentPitch = m_DefaultPitch;
    ClearAllLines();
    if (grid && grid->m_Hand) grid->m_Hand->ShowLine(true);
    m_IsActive = false;
    BoardLinks::DisableCounters();
    auto& selection = ElementGrid::m_SelectedElements;
    const MatchThreeElement* first = grid && !selection.empty() ? grid->ElementAt(selection.front()) : nullptr;
    const int colour = first ? first->m_VisualID : m_ElementType;
    if (selection.size() < 3) {
        if (!selection.empty() && grid) {
            grid->TryDestroyElements(false, colour, false);
            if (m_CurrentTouchedElement && BoardLinks::GetMasterComboNumberForID(m_ElementType) > 0) {
                BoardLinks::UpdateCounter(-1, m_ElementType, true);
                BoardLinks::DisableCounters();
            }
        }
        m_IsActive = true;
    } else if (grid) {
        BoardLinks::CanFillAllAnger(colour, static_cast<int>(selection.size()));
        grid->TryDestroyElements(false, colour, false);
    }
    m_ForceEnd = false;
    m_Calculating = false;
}

bool TouchManager::TryPlaceConsumable(Vector2 screenPos, int consumableID) {
    engine::BoxCollider2D* hit = ColliderAt(ScreenToWorld(screenPos));
    if (!hit) return false;
    MatchThreeElement* e = hit->gameObject()->GetComponent<MatchThreeElement>();
    if (!e || !e->ValidElement() || m_CurrentTurns <= 0) return false;
    ElementGrid* grid = ElementGrid::Instance();
    if (!grid) return false;
    BoardLinks::PlaySFX(P_SfxID::Match3_Powerup_Selected, 1.0f);
    m_ElementType = e->m_VisualID;
    e->m_IsPowerup = true;
    e->m_PowerupType = consumableID;
    e->m_VisualID = BoardLinks::GlobalPlayerID();
    e->TryToDestroy(e->m_ArrayID);
    grid->TryDestroyElements(false, m_ElementType, true);
    m_IsActive = false;
    return true;
}
