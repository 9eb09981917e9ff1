// Board powerups: how a powerup fires and what each sweep takes.
#include <cmath>

#include "engine/core/Transform.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardLinks.h"
#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"

using engine::Vector2;

// Plays this powerup's burst, stops its idle effect and lets the grid add the cells it hits to the
// shared selection. The grid methods are named after the axis they compare, so the horizontal type
// calls VerticalPowerup: fired at (3, 2), it takes the row y = 2.
void MatchThreeElement::FirePowerup(int powerupID) {
    ElementGrid* grid = ElementGrid::Instance();
    const float x = m_MapPosition.x, y = m_MapPosition.y;
    const int colour = m_VisualID;
    // Any type but the line ones fires as the radial one.
    const int burst = m_PowerupType >= 0 && m_PowerupType <= 2 ? m_PowerupType : 3;
    // Comes before the switch because burst systems are shared copies, which an element has to
    // take before it can play them.
    TakeEffect(BoardEffects::BurstKind(burst), BurstSlot(burst));
    switch (m_PowerupType) {
        case 0:
            if (m_HorizontalPowerupArmsTransform) m_HorizontalPowerupArmsTransform->SetPosition(GetHorizontalPowerupPosition());
            BoardLinks::PlayParticle(m_OnHorizontalPowerup);
            BoardLinks::PlayParticle(m_HorizontalPowerupArms);
            BoardLinks::StopAndClearParticle(m_HorizontalPowerupIdle);
            if (grid) grid->VerticalPowerup(y, powerupID, colour);
            break;
        case 1:
            if (m_VerticalPowerupArmsTransform) m_VerticalPowerupArmsTransform->SetPosition(GetVerticalPowerupPosition());
            BoardLinks::PlayParticle(m_OnVerticalPowerup);
            BoardLinks::PlayParticle(m_VerticalPowerupArms);
            BoardLinks::StopAndClearParticle(m_VerticalPowerupIdle);
            if (grid) grid->HorizontalPowerup(x, powerupID, colour);
            break;
        case 2:
            if (m_CrossPowerupVertArmsTransform) m_CrossPowerupVertArmsTransform->SetPosition(GetVerticalPowerupPosition());
            if (m_CrossPowerupHorzArmsTransform) m_CrossPowerupHorzArmsTransform->SetPosition(GetHorizontalPowerupPosition());
            BoardLinks::PlayParticle(m_OnCrossPowerup);
            BoardLinks::PlayParticle(m_CrossPowerupHorzArms);
            BoardLinks::PlayParticle(m_CrossPowerupVertArms);
            BoardLinks::StopAndClearParticle(m_CrossPowerupIdle);
            if (grid) {
                grid->VerticalPowerup(y, powerupID, colour);
                grid->HorizontalPowerup(x, powerupID, colour);
            }
            break;
        default:
            BoardLinks::PlayParticle(m_OnRadialPowerup);
            BoardLinks::StopAndClearParticle(m_RadialPowerupIdle);
            if (grid) grid->RadialPowerup({x, y}, powerupID, colour);
            break;
    }
}

namespace {
// Coordinates are floats, so two lines match when less than half a cell apart: 2.0 and 2.4 are one
// line, 2.0 and 2.5 are not.
bool SameLine(float a, float b) { return std::fabs(a - b) < 0.5f; }
}  // namespace

// Walks the whole pool and appends what the area test accepts to the static selection, in pool
// order. The firing powerup's own index is skipped, and live powerups in the area are neither
// recoloured nor selected.
template <class InArea>
static void Sweep(ElementGrid& grid, int powerupID, int visualID, InArea inArea) {
    auto& selection = ElementGrid::m_SelectedElements;
    for (size_t i = 0; i < grid.m_Match3Pool.size(); ++i) {
        MatchThreeElement* e = grid.m_Match3Pool[i];
        const int idx = static_cast<int>(i);
        if (!e || !e->ValidElement() || idx == powerupID || !grid.CheckSelectedElements(idx)) continue;
        if (!inArea(e->GetMapPosition()) || e->IsLivePowerup()) continue;
        // Swept elements take the powerup's colour because PowerupRoutineOver later passes on a
        // single colour, read from the first selected element.
        e->m_VisualID = visualID;
        selection.push_back(idx);
    }
}

void ElementGrid::VerticalPowerup(float y, int powerupID, int visualID) {
    Sweep(*this, powerupID, visualID, [y](Vector2 p) { return SameLine(p.y, y); });
}

void ElementGrid::HorizontalPowerup(float x, int powerupID, int visualID) {
    Sweep(*this, powerupID, visualID, [x](Vector2 p) { return SameLine(p.x, x); });
}

void ElementGrid::RadialPowerup(Vector2 pos, int powerupID, int visualID) {
    Sweep(*this, powerupID, visualID, [pos](Vector2 p) { return IsWithinRadialRange(pos, p); });
}

// Whole cells one step away pass and cells two steps away do not, which gives a 3 x 3 square:
// around (3, 3), cell (4, 2) is in and (5, 3) is out.
bool ElementGrid::IsWithinRadialRange(Vector2 center, Vector2 other) {
    return std::fabs(center.x - other.x) < 2 && std::fabs(center.y - other.y) < 2;
}

// The powerup routine, once its 1.2 s polling has found the exchange over.
void ElementGrid::PowerupRoutineOver() {
    if (m_CanDoPowerups) {
        // The queue is tested again on each pass, so a powerup added during EvaluatePowerup would
        // fire in this run too. Additions have to go to the back, since the front entry is erased
        // only after its evaluation.
        while (!m_Powerups.empty()) {
            const int idx = m_Powerups.front();
            BoardLinks::SetPowerUp(true);
            if (MatchThreeElement* e = ElementAt(idx)) e->EvaluatePowerup(idx);
            // Sweep leaves out the firing powerup, so its own index is added here.
            m_SelectedElements.push_back(idx);
            m_Powerups.erase(m_Powerups.begin());
        }
        BoardLinks::PlaySFX(P_SfxID::Match3_Powerup, 1.0f);
        // The colour falls back to 0 when nothing is selected or the first index has no element.
        const MatchThreeElement* first = m_SelectedElements.empty() ? nullptr : ElementAt(m_SelectedElements.front());
        TryDestroyElements(false, first ? first->m_VisualID : 0, false);
    } else {
        for (int idx : m_Powerups)
            if (MatchThreeElement* e = ElementAt(idx)) e->ChooseElementID();
        m_Powerups.clear();
    }
}
