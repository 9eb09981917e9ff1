/*
 * Fills the board from a fixed pool of elements and takes it through chain, destruction, drop and
 * refill. TryDestroyElements ends a chain; as the destroy animations finish, the elements enter
 * themselves in two shared static lists. FixedUpdate works those off after a short pause, first
 * lowering what is left in the columns, then refilling one cell per step. A timed wait in Update
 * then hands the turn on. The sprite table must be built before elements are generated, since they
 * draw from it.
 */
#include "game/board/ElementGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "game/board/BoardLinks.h"
#include "game/board/LevelManager.h"
#include "game/board/MatchThreeElement.h"
#include "game/board/TouchManager.h"
#include "game/board/TutorialHand.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/TimeSingleton.h"
#include "game/presentation/GlobalResources.h"

using engine::Vector2;
using engine::Vector3;

// ---- ElementSpriteTable ----------------------------------------------------

void ElementSpriteTable::Build(const GlobalResources& resources, const std::vector<std::string>& colourNames,
                               const std::vector<std::string>& powerupNames) {
    // The first four slots belong to colours even when the world has fewer, so powerup type t sits
    // at 4 + t.
    m_Names.assign(kPowerupNameBase, std::string());
    for (size_t i = 0; i < colourNames.size() && i < static_cast<size_t>(kPowerupNameBase); ++i) m_Names[i] = colourNames[i];
    for (const std::string& n : powerupNames) m_Names.push_back(n);
    const auto& anims = resources.m_ElementAnimations;
    // Running totals of the frame counts plus an end entry: states of 3, 2 and 4 frames give 0, 3,
    // 5, 9, and the last entry is the size of one name's block.
    m_StateOffset.assign(anims.size() + 1, 0);
    for (size_t s = 0; s < anims.size(); ++s)
        m_StateOffset[s + 1] = m_StateOffset[s] + static_cast<int>(anims[s].m_AnimationFrames.size());
    m_BlockSize = m_StateOffset.back();
    m_Empty = resources.m_ElementsEmpty;
    // One block per name, preset to the empty sprite so that unnamed slots can be skipped. With a
    // block of 9, name 2, state 1 (offset 3), frame 1 sits at 2 * 9 + 3 + 1 = 22.
    m_Sprites.assign(m_Names.size() * static_cast<size_t>(m_BlockSize), m_Empty);
    std::string name;
    for (size_t n = 0; n < m_Names.size(); ++n) {
        if (m_Names[n].empty()) continue;
        for (size_t s = 0; s < anims.size(); ++s)
            for (size_t f = 0; f < anims[s].m_AnimationFrames.size(); ++f) {
                name = m_Names[n];
                name += anims[s].m_AnimationFrames[f].m_FrameID;
                m_Sprites[n * static_cast<size_t>(m_BlockSize) + static_cast<size_t>(m_StateOffset[s]) + f] =
                    resources.GetSprite(name);
            }
    }
    m_Built = true;
}

const engine::Sprite* ElementSpriteTable::Get(int nameIndex, int state, int frame) const {
    if (nameIndex < 0 || static_cast<size_t>(nameIndex) >= m_Names.size() || state < 0 ||
        state + 1 >= static_cast<int>(m_StateOffset.size()))
        return m_Empty;
    const int first = m_StateOffset[static_cast<size_t>(state)];
    // The states lie back to back, so a frame past the end of one would read from the next.
    if (frame < 0 || first + frame >= m_StateOffset[static_cast<size_t>(state) + 1]) return m_Empty;
    return m_Sprites[static_cast<size_t>(nameIndex * m_BlockSize + first + frame)];
}

const std::string& ElementSpriteTable::Name(int nameIndex) const {
    static const std::string kNone;
    if (nameIndex < 0 || static_cast<size_t>(nameIndex) >= m_Names.size()) return kNone;
    return m_Names[static_cast<size_t>(nameIndex)];
}

// ---- ElementGrid -------------------------------------------------------------

ElementGrid::ElementGrid() { _instance = this; }

ElementGrid::~ElementGrid() {
    if (_instance == this) _instance = nullptr;
}

void ElementGrid::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

MatchThreeElement* ElementGrid::ElementAt(int idx) const {
    if (idx < 0 || static_cast<size_t>(idx) >= m_Match3Pool.size()) return nullptr;
    return m_Match3Pool[static_cast<size_t>(idx)];
}

const std::vector<std::string>& ElementGrid::ElementNamesOfWorld(int campaignID) const {
    switch (campaignID) {
        case 1: return m_ElementNames2;
        case 2: return m_ElementNames3;
        case 3: return m_ElementNames4;
        case 4: return m_ElementNames5;
        default: return m_ElementNames;
    }
}

void ElementGrid::ClearClassLists() {
    // The lists outlive any one board; a board starts from empty ones so a
    // scene reloaded in the middle of a resolution cannot refill cells of the
    // board that went away.
    m_DestroyElementAtPos.clear();
    m_IdOfElementsToDestroy.clear();
    m_SelectedElements.clear();
    m_Powerups.clear();
    const size_t n = m_Match3Pool.size() * 2 + 8;
    m_DestroyElementAtPos.reserve(n);
    m_IdOfElementsToDestroy.reserve(n);
    m_SelectedElements.reserve(n);
    m_Powerups.reserve(n);
}

void ElementGrid::InitializeGrid(int rows, int columns, const std::vector<int>& elements) {
    ClearClassLists();
    m_GridRows = rows;
    m_GridColumns = columns;
    m_ElementsToAppear = elements;
    // GetVisualIndex falls back to index 0 of this list, so it needs at least one entry.
    if (m_ElementsToAppear.empty()) m_ElementsToAppear.push_back(0);
    const TimeSingleton* time = TimeSingleton::Instance();
    m_MorePowerups = time && time->m_IsActive;
    m_ElementWeights.assign(m_ElementsToAppear.size(), 1);
    BoardLinks::SetGlobalID(0);  // powerups show colour 0 until a chain starts

    if (const GlobalResources* gr = GlobalResources::Instance()) {
        const SceneSelector* selector = SceneSelector::Instance();
        m_SpriteTable.Build(*gr, ElementNamesOfWorld(selector ? selector->m_CampaignID : 0), gr->m_PowerupNames);
    }
    // InitializeElement does nothing for an element still marked initialized, so the whole pool is
    // hidden first. Elements beyond the number of cells stay hidden.
    for (MatchThreeElement* e : m_Match3Pool)
        if (e) e->HideElement();

    // Layout.
    m_InitialPosX = static_cast<float>(m_GridColumns - 1) * m_ElementSeparationX * -0.5f;
    m_ElementLocalPosX.assign(static_cast<size_t>(std::max(0, m_GridColumns)), 0.0f);
    // The columns are centred on x = 0: six of them start at 5 * 0.55 * -0.5 = -1.375 and end at
    // 1.375.
    float x = m_InitialPosX;
    for (int c = 0; c < m_GridColumns; ++c) {
        m_ElementLocalPosX[static_cast<size_t>(c)] = x;
        x += m_ElementSeparationX;
    }
    m_InitialPosY = 6.5f;
    m_ElementPosY.assign(static_cast<size_t>(std::max(0, m_GridColumns)), 0);

    const int cells = m_GridColumns * m_GridRows;
    if (cells > static_cast<int>(m_Match3Pool.size()))
        engine::Log::Error("ElementGrid: the pool holds " + std::to_string(m_Match3Pool.size()) + " elements for " +
                           std::to_string(cells) + " cells");
    const SceneSelector* selector = SceneSelector::Instance();
    const int playerID = selector ? selector->m_PlayerID : 0;
    _elementCounter = 0;
    for (int c = 0; c < m_GridColumns; ++c)
        for (int r = 0; r < m_GridRows; ++r) {
            // The pool is handed out column by column: with 5 rows, cell (2, 1) gets index 11.
            if (_elementCounter >= static_cast<int>(m_Match3Pool.size())) break;
            const Vector2 cell{static_cast<float>(c), static_cast<float>(r)};
            const Vector3 local{m_ElementLocalPosX[static_cast<size_t>(c)], m_InitialPosY + m_ElementSeparationY * r, -1};
            // A forced cell takes the player's colour and asks for a powerup where column equals
            // row. Of the default m_ForcedElements that is (3, 3) alone.
            if (IsForcedElement(cell)) GenerateElement(true, cell, local, _elementCounter, playerID, c == r);
            else GenerateElement(true, cell, local, _elementCounter, -1, false);
            ++_elementCounter;
        }

    if (m_Hand) {
        for (const Vector2& forced : m_ForcedElements)
            for (MatchThreeElement* e : m_Match3Pool)
                if (e && e->m_Initialized && e->GetMapPosition() == forced) {
                    m_Hand->AddToList(e->transform());
                    break;
                }
    }
    m_Initialized = true;
    BoardChanged();
}

// Weighted draw of an index into m_ElementsToAppear, not of a colour id. The drawn entry loses 1
// and the others gain 1, so a colour gets likelier the longer it stays away. From weights 1, 1, 1,
// 1 a roll of 0.6 gives the point 2.4; taking off 1 twice leaves 0.4, so index 2 is drawn and the
// weights become 2, 2, 0, 2. Index 2 cannot come up in the next draw.
int ElementGrid::GetVisualIndex() {
    _probsTotal = 0;
    for (int w : m_ElementWeights) _probsTotal += w;
    _randomPoint = engine::Random::Value() * static_cast<float>(_probsTotal);
    _chosenVisualId = -1;
    for (size_t i = 0; i < m_ElementWeights.size(); ++i) {
        if (_randomPoint < static_cast<float>(m_ElementWeights[i])) {
            _chosenVisualId = static_cast<int>(i);
            break;
        }
        _randomPoint -= static_cast<float>(m_ElementWeights[i]);
    }
    // With a single colour the weight is 0 after the first draw and no entry can match; index 0 is
    // then the answer.
    if (_chosenVisualId < 0) _chosenVisualId = 0;
    for (size_t i = 0; i < m_ElementWeights.size(); ++i)
        m_ElementWeights[i] += static_cast<int>(i) == _chosenVisualId ? -1 : 1;
    return _chosenVisualId;
}

bool ElementGrid::IsForcedElement(Vector2 cell) const {
    for (const Vector2& f : m_ForcedElements)
        if (f == cell) return true;
    return false;
}

// A forcedID of -1 with forcedPowerup false leaves powerup and colour to chance; a forced colour
// without forcedPowerup makes a plain element. When isNew is false, the y of logicalPos is
// ignored.
void ElementGrid::GenerateElement(bool isNew, Vector2 logicalPos, Vector3 physicalPos, int arrayIdx, int forcedID,
                                  bool forcedPowerup) {
    MatchThreeElement* e = ElementAt(arrayIdx);
    if (!e) return;
    if (!(arrayIdx == 21 && !m_Initialized)) {
        if (!forcedPowerup && forcedID == -1) {
            const float rate = m_MorePowerups ? m_HighPowerupRate : m_NormalPowerupRate;
            const float roll = engine::Random::Value();
            // The threshold is drawn as well, so with even draws the chance is about half the
            // rate: 0.05 gives some 2.5 %.
            e->m_IsPowerup = roll < engine::Random::Range(0.0f, rate);
        } else {
            e->m_IsPowerup = forcedPowerup;
        }
        e->m_PowerupType = e->m_IsPowerup ? engine::Random::Range(0, m_MaxPowerups) : -1;
    }
    e->m_VisualID = forcedID != -1 ? forcedID : m_ElementsToAppear[static_cast<size_t>(GetVisualIndex())];
    // Must come before InitializeElement: a refilled element is still in the DESTROYED state,
    // which ChangeAnimation leaves only while m_Initialized is false.
    e->ChooseElementID();
    if (isNew) {
        e->SetMapPosition(logicalPos);
    } else {
        // The new element goes on top of the valid ones in its column: with rows 0 to 3 taken it
        // gets row 4. This relies on the drop having closed the gaps.
        int row = 0;
        for (const MatchThreeElement* other : m_Match3Pool)
            if (other && other->ValidElement() && other->GetMapPosX() == logicalPos.x) ++row;
        e->SetMapPosition({logicalPos.x, static_cast<float>(row)});
    }
    e->SetPosition(physicalPos);
    e->InitializeElement(arrayIdx);
}

void ElementGrid::FixedUpdate() {
    if (!m_Initialized) return;
    // The clock starts with the first listed cell; elements whose animations end within the 0.1 s
    // join the same drop.
    if (!m_DestroyElementAtPos.empty() && !m_DestructionPhase) {
        m_ETA += engine::Time::deltaTime();
        // Half a microsecond of slack: five 0.02 s steps add up to a hair under 0.1 in floats.
        if (m_ETA >= 0.1f - 5e-7f) {
            m_ETA = 0;
            m_DestructionPhase = true;
            m_Reposition = true;
        }
        return;
    }
    if (m_DestructionPhase && m_Reposition) {
        // The drops are added up first and applied together, since the comparison needs the old
        // rows. With rows 1, 2 and 3 destroyed, the element in row 4 collects 3 and lands in row
        // 1; moved after each cell, it would be in row 2 by the third test and stop there.
        for (const Vector2& p : m_DestroyElementAtPos) UpdateElements(p.x, p.y);
        UpdateElementsPosition();
        m_Reposition = false;
    }
    if (m_DestructionPhase && !m_DestroyElementAtPos.empty()) {
        // The two lists run in parallel: a cell, and the pool element that left it. That same
        // element comes back as the refill.
        const Vector2 cell = m_DestroyElementAtPos.front();
        const int column = static_cast<int>(cell.x);
        const int idx = m_IdOfElementsToDestroy.front();
        if (column >= 0 && column < m_GridColumns) {
            // Later refills of a column start one unit higher: 6.5, 7.5, 8.5.
            float dropY = m_InitialPosY + static_cast<float>(m_ElementPosY[static_cast<size_t>(column)]);
            // The refill takes the top row of its column, so it must also start
            // above everything still falling there (a chain drawn while the
            // fill is in the air), or it would land below an element the map
            // has above it.
            for (const MatchThreeElement* e : m_Match3Pool)
                if (e && e->ValidElement() && e->GetMapPosX() == cell.x)
                    dropY = std::max(dropY, e->transform()->localPosition().y + 1.0f);
            const Vector3 local{m_ElementLocalPosX[static_cast<size_t>(column)], dropY, -1};
            GenerateElement(false, {cell.x, 0}, local, idx, -1, false);
            ++m_ElementPosY[static_cast<size_t>(column)];
        }
        m_DestroyElementAtPos.erase(m_DestroyElementAtPos.begin());
        m_IdOfElementsToDestroy.erase(m_IdOfElementsToDestroy.begin());
        // Without this flag the empty list would call EndOfRefill again on later steps.
        _needToReset = true;
    }
    if (m_DestroyElementAtPos.empty() && _needToReset) EndOfRefill();
}

void ElementGrid::EndOfRefill() {
    _needToReset = false;
    BoardLinks::DisableCounters();
    std::fill(m_ElementPosY.begin(), m_ElementPosY.end(), 0);
    m_DestructionPhase = false;
    BoardChanged();
    StartWait(m_Powerups.empty() ? Wait::Resolution : Wait::Powerup);
}

void ElementGrid::StartWait(Wait wait) {
    m_Waiting = wait;
    m_WaitElapsed = 0;
}

// Wait the period; if the fight's exchange is still open, wait it again.
void ElementGrid::Update() {
    if (m_Waiting == Wait::None) return;
    m_WaitElapsed += engine::Time::deltaTime();
    const float period = m_Waiting == Wait::Powerup ? _timeForPowerupActivation : 0.5f;
    if (m_WaitElapsed < period) return;
    // Cleared before the fight is asked, so an open exchange costs another full period: with 0.5 s
    // the question comes at about 0.5, 1.0 and 1.5 s.
    m_WaitElapsed = 0;
    if (!BoardLinks::FightResolved()) return;
    const Wait done = m_Waiting;
    // Reset before the call, so that a wait started by the handler is not wiped out.
    m_Waiting = Wait::None;
    if (done == Wait::Powerup) PowerupRoutineOver();
    else ResolutionWaitOver();
}

void ElementGrid::ResolutionWaitOver() {
    // After the enemy's chain the player gets the input back; after the player's own, a turn is
    // taken off.
    if (m_IsEnemy) {
        if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = true;
    } else {
        BoardLinks::SubtractTurns();
    }
}

void ElementGrid::UpdateElements(float mapPosX, float mapPosY) {
    for (MatchThreeElement* e : m_Match3Pool)
        if (e && e->ValidElement() && e->GetMapPosX() == mapPosX && e->GetMapPosY() >= mapPosY) e->AddToSubtraction();
}

void ElementGrid::UpdateElementsPosition() {
    for (MatchThreeElement* e : m_Match3Pool)
        if (e) e->SubtractFromMapPosY();
}

// True when idx is not in the chain yet.
bool ElementGrid::CheckSelectedElements(int idx) const {
    return std::find(m_SelectedElements.begin(), m_SelectedElements.end(), idx) == m_SelectedElements.end();
}

void ElementGrid::SelectElementAt(int idx) {
    if (MatchThreeElement* e = ElementAt(idx)) e->SelectElement();
}

void ElementGrid::DeselectElementAt(int idx) {
    if (MatchThreeElement* e = ElementAt(idx)) e->DeselectElement();
}

int ElementGrid::GetElementIndex() const {
    const MatchThreeElement* e = ElementAt(9);
    return e ? e->m_VisualID : 0;
}

void ElementGrid::PauseElements(bool pause) {
    for (MatchThreeElement* e : m_Match3Pool)
        if (e) e->PauseElement(pause);
}

void ElementGrid::BeginHandCountdown() {
    if (m_Hand) m_Hand->BeginCountdown();
}

void ElementGrid::ChangePowerUpRate() {
    m_NormalPowerupRate = 0.1f;
    m_HighPowerupRate = 0.1f;
}

void ElementGrid::NormalizePowerUpRate() {
    m_NormalPowerupRate = 0.01f;
    m_HighPowerupRate = 0.05f;
}

// Three or more selected elements are destroyed, and the input is given back later, once the
// refill and its wait are over; a shorter selection is just released. The selection is empty
// afterwards either way.
void ElementGrid::TryDestroyElements(bool enemy, int elementType, bool powerup) {
    auto& selection = m_SelectedElements;
    if (selection.size() >= 3) {
        if (m_Hand) m_Hand->EndTutorial();
        // Firing powerups append to the selection while it is walked.
        for (size_t i = 0; i < selection.size(); ++i) {
            const int idx = selection[i];
            MatchThreeElement* e = ElementAt(idx);
            if (!e) continue;
            // A powerup at rest is only woken and queued here: it stays on the board, and its
            // entry in m_Powerups makes the refill end in the powerup wait.
            if (e->m_IsPowerup && !e->IsLivePowerup()) {
                m_CanDoPowerups = true;
                m_Powerups.push_back(idx);
                e->PowerupLive();
                BoardLinks::ResolveChain(false, true, false);
                continue;
            }
            if (!e->ValidElement()) continue;
            if (!e->m_IsPowerup) BoardLinks::AddElementToChain(e->m_VisualID);
            e->TryToDestroy(-1);
            if (e->m_IsPowerup) BoardLinks::ResolveChain(false, true, false);
        }
        if (powerup) BoardLinks::ResolveChain(false, true, true);
        // Counted after the walk, so elements added by powerups count too. With m = 5, a chain of
        // 4 takes the first branch and a chain of 5 the second.
        const int n = static_cast<int>(selection.size());
        const int m = BoardLinks::GetMasterComboNumberForID(elementType);
        if (m <= 0 || n < m) {
            BoardLinks::ResolveChain(false, false, false);
            BoardLinks::GetMasterLessComboNumberForID(elementType, n);
        } else {
            BoardLinks::ResolveChain(false, true, false);
            BoardLinks::MasterComboNumbers();
        }
        BoardLinks::PlaySFX(P_SfxID::Match3_Elements, 1.0f);
        m_IsEnemy = enemy;
    } else {
        if (!selection.empty()) {
            for (int idx : selection) DeselectElementAt(idx);
            if (BoardLinks::GetMasterComboNumberForID(elementType) > 0)
                BoardLinks::UpdateCounter(1 - static_cast<int>(selection.size()), elementType, true);
        }
        // No refill follows a short selection, so ResolutionWaitOver will not switch the input on.
        if (TouchManager* touch = TouchManager::Instance()) touch->m_IsActive = true;
    }
    selection.clear();
}

bool ElementGrid::WaitsForPlayer() const {
    if (!m_Initialized || !IsSettled() || BoardLinks::CountdownPending()) return false;
    const TouchManager* touch = TouchManager::Instance();
    const LevelManager* level = LevelManager::Instance();
    return touch && touch->m_IsActive && !touch->m_Calculating && !(level && (level->m_Paused || level->m_GameOver));
}

bool ElementGrid::IsSettled() const {
    if (!m_DestroyElementAtPos.empty() || !m_Powerups.empty() || m_DestructionPhase || _needToReset ||
        m_Waiting != Wait::None)
        return false;
    // m_HasBeenDestroyed stays set on a hidden element until it is reused; without the
    // m_Initialized test it would count as still dying.
    for (const MatchThreeElement* e : m_Match3Pool)
        if (e && e->m_Initialized && e->m_HasBeenDestroyed) return false;  // a destroy animation is playing
    return true;
}
