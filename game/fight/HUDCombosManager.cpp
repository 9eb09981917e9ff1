#include "game/fight/HUDCombosManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/ElementGrid.h"
#include "game/fight/FightManager.h"
#include "game/fight/ImageFillAnim.h"
#include "game/flow/SceneSelector.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GlobalResources.h"
#include "game/ui/RectScaleAnim.h"

namespace {

FightManager* Fight() { return FightManager::TryInstance(); }

template <class T>
T* At(const std::vector<T*>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : nullptr;
}

bool InRange(const std::vector<int>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()); }
int& Ref(std::vector<int>& v, int i) { return v[static_cast<size_t>(i)]; }

// Counter icon names of a world (0..4) for colour c.
std::string IdleIcon(int w, int c) { return "hit_campaign" + std::to_string(w + 1) + "_" + std::to_string(c); }
std::string LitIcon(int w, int c) {
    return w == 0 ? "hitBig" + std::to_string(c) : "hitBig_campaign" + std::to_string(w + 1) + "_" + std::to_string(c);
}
std::string EnemyIcon(int w, int c) { return LitIcon(w, c) + "_old"; }

}  // namespace

HUDCombosManager::HUDCombosManager() { _instance = this; }

HUDCombosManager::~HUDCombosManager() {
    if (_instance == this) _instance = nullptr;
}

void HUDCombosManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void HUDCombosManager::ShowIcon(int i, bool shown) {
    if (engine::ui::Image* icon = At(m_ComboBG, i)) icon->gameObject()->SetActive(shown);
}

void HUDCombosManager::WriteNumber(int i, int value) {
    if (i >= static_cast<int>(m_Shown.size())) m_Shown.resize(static_cast<size_t>(i) + 1, -1);
    engine::ui::Text* t = At(m_ComboCounter, i);
    if (!t || m_Shown[static_cast<size_t>(i)] == value) return;
    m_Shown[static_cast<size_t>(i)] = value;
    t->text = std::to_string(value);
}

void HUDCombosManager::Initialize() {
    helper = ElementGrid::Instance();
    const size_t n = m_ComboBG.size();
    m_ComboIDs.assign(n, 0);
    m_ComboNumbers.assign(n, 0);
    m_MasterComboNumbers.assign(n, 0);
    m_Shown.assign(n, -1);
    m_LastElementIndex = static_cast<int>(n) - 1;
    SetEnemyIndexIni(false);
    DisableCounters();
    ResetAngerIncrement();
    MasterComboNumbers();
}

void HUDCombosManager::SetEnemyIndexIni(bool InGame) {
    const int p = engine::Random::Range(0, 3);
    if (InRange(m_ComboIDs, m_PlayerIndex)) Ref(m_ComboIDs, m_PlayerIndex) = p;
    const int g = helper ? helper->GetElementIndex() : -1;
    int e = p == 3 ? 0 : p + 1;
    if (e == g) e += 1;
    m_RandomEnemyIndex = e;
    GlobalPlayerID = p;
    ENGINE_LOG_DEBUG("ENEMYINDEX" + std::to_string(e));
    if (InRange(m_ComboIDs, m_EnemyIndex)) Ref(m_ComboIDs, m_EnemyIndex) = e;
    if ((InGame && PlayComboNumber == e) || e == p || e > 3) SetEnemyIndex(false);
}

void HUDCombosManager::SetEnemyIndex(bool InGame) {
    int p = 0, e = 0;
    bool again = false;
    do {
        p = engine::Random::Range(0, 3);
        e = engine::Random::Range(0, 3);
        if (InRange(m_ComboIDs, m_PlayerIndex)) Ref(m_ComboIDs, m_PlayerIndex) = p;
        m_RandomEnemyIndex = e;
        GlobalPlayerID = p;
        ENGINE_LOG_DEBUG("ENEMYINDEX" + std::to_string(e));
        if (InRange(m_ComboIDs, m_EnemyIndex)) Ref(m_ComboIDs, m_EnemyIndex) = e;
        again = (InGame && PlayComboNumber == e) || e == p;
        InGame = false;  // repeats are drawn without the in-game condition
    } while (again);
}

bool HUDCombosManager::CheckForEqualityOnIDsLessThanThis(int _id) const {
    if (!InRange(m_ComboIDs, _id)) return false;
    for (int j = 0; j < _id; ++j)
        if (m_ComboIDs[static_cast<size_t>(j)] == m_ComboIDs[static_cast<size_t>(_id)]) return true;
    return false;
}

void HUDCombosManager::AccomodateComboIDs(int _id) {
    if (!InRange(m_ComboIDs, _id)) return;
    // Four colours: at most four steps find one no lower counter holds.
    for (int guard = 0; guard < 4; ++guard) {
        Ref(m_ComboIDs, _id) = (Ref(m_ComboIDs, _id) + 1) % 4;
        if (!CheckForEqualityOnIDsLessThanThis(_id)) break;
    }
}

void HUDCombosManager::CountersSetup(bool _useAll) {
    m_UsingAll = _useAll;
    FightManager* fight = Fight();
    if (fight) fight->m_EnemyNumberCombo = m_RandomEnemyIndex;
    if (m_ComboIDs.size() != m_ComboBG.size()) {
        // Set up before Initialize: size the tables now.
        m_ComboIDs.resize(m_ComboBG.size(), 0);
        m_ComboNumbers.resize(m_ComboBG.size(), 0);
        m_MasterComboNumbers.resize(m_ComboBG.size(), 0);
        m_LastElementIndex = static_cast<int>(m_ComboBG.size()) - 1;
    }
    if (m_LastElementIndex < 0) return;
    const bool minion = fight && fight->IsMinion();
    if (!minion) ShowIcon(m_LastElementIndex - 1, false);
    for (int id = m_SecondaryAttacksFirstIndex; id <= m_LastElementIndex - 1; ++id) {
        Ref(m_ComboIDs, id) = Ref(m_ComboIDs, m_LastElementIndex);
        AccomodateComboIDs(id);
    }
    ShowIcon(m_LastElementIndex, true);
    if (InRange(m_ComboIDs, m_EnemyIndex)) Ref(m_ComboIDs, m_LastElementIndex) = Ref(m_ComboIDs, m_EnemyIndex);

    const SceneSelector* selector = SceneSelector::Instance();
    const int w = std::clamp(selector ? selector->m_CampaignID : 0, 0, 4);
    const GlobalResources* gr = GlobalResources::Instance();
    HITBIG.resize(m_ComboBG.size(), nullptr);
    HIT.resize(m_ComboBG.size(), nullptr);
    for (int i = 0; i <= m_LastElementIndex; ++i) {
        Ref(m_ComboNumbers, i) = Ref(m_MasterComboNumbers, i);
        if (!gr) continue;
        const int c = Ref(m_ComboIDs, i);
        engine::ui::Image* icon = At(m_ComboBG, i);
        if (i == m_EnemyIndex) {
            if (icon) icon->sprite = gr->GetSprite(EnemyIcon(w, c));
        } else {
            const engine::Sprite* idle = gr->GetSprite(IdleIcon(w, c));
            if (icon) icon->sprite = idle;
            HITBIG[static_cast<size_t>(i)] = gr->GetSprite(LitIcon(w, c));
            HIT[static_cast<size_t>(i)] = idle;
        }
    }
}

void HUDCombosManager::MasterComboNumbers() {
    // Two colours are excluded at most, so one of the three always remains.
    for (;;) {
        PlayComboNumber = engine::Random::Range(0, 3);
        if (PlayComboNumber == m_OldPlayComboNumber) {
            engine::Log::Info("Fue el mismo que el anterior");
            continue;
        }
        if (PlayComboNumber != m_RandomEnemyIndex) break;
    }
    for (int i = 0; i < static_cast<int>(m_MasterComboNumbers.size()); ++i) {
        const bool challenge = i == PlayComboNumber;
        const int target = challenge ? engine::Random::Range(10, 30) : 0;
        ShowIcon(i, challenge);
        Ref(m_MasterComboNumbers, i) = target;
        if (InRange(m_ComboNumbers, i)) Ref(m_ComboNumbers, i) = target;
    }
    ShowIcon(m_LastElementIndex, true);
    m_OldPlayComboNumber = PlayComboNumber;
}

void HUDCombosManager::UpdateCounter(int _quantity, int _id, bool _withCounter) {
    if (_id == m_RandomEnemyIndex && m_OnEnemyColourCounted) m_OnEnemyColourCounted();
    for (int i = 0; i < static_cast<int>(m_ComboIDs.size()); ++i) {
        if (m_ComboIDs[static_cast<size_t>(i)] != _id) continue;
        if (i == m_EnemyIndex && m_UsingAll) continue;
        if (InRange(m_ComboNumbers, i)) Ref(m_ComboNumbers, i) = std::max(0, Ref(m_ComboNumbers, i) - _quantity);
        engine::ui::Image* icon = At(m_ComboBG, i);
        if (_withCounter) {
            if (engine::ui::Image* bg = At(m_ComboCounterBG, i)) bg->gameObject()->SetActive(true);
            if (InRange(m_ComboNumbers, i)) WriteNumber(i, Ref(m_ComboNumbers, i));
            if (i != m_EnemyIndex && icon && i < static_cast<int>(HITBIG.size()) && HITBIG[static_cast<size_t>(i)])
                icon->sprite = HITBIG[static_cast<size_t>(i)];
        }
        if (RectScaleAnim* pop = At(m_ComboAnimations, i)) pop->StartAnimation();
        if (icon) icon->color = m_FullyLit;
    }
}

void HUDCombosManager::DisableCounters() {
    for (int i = 0; i < static_cast<int>(m_ComboBG.size()); ++i) {
        if (engine::ui::Image* bg = At(m_ComboCounterBG, i)) bg->gameObject()->SetActive(true);
        if (InRange(m_ComboNumbers, i)) WriteNumber(i, Ref(m_ComboNumbers, i));
        engine::ui::Image* icon = At(m_ComboBG, i);
        if (!icon) continue;
        icon->color = i == m_EnemyIndex && m_KeepEnemyLit ? m_FullyLit : m_GreyedOut;
        if (i != m_EnemyIndex && i < static_cast<int>(HIT.size()) && HIT[static_cast<size_t>(i)])
            icon->sprite = HIT[static_cast<size_t>(i)];
    }
}

int HUDCombosManager::GetMasterComboNumberForID(int _id) const {
    for (size_t i = 0; i < m_ComboIDs.size() && i < m_MasterComboNumbers.size(); ++i)
        if (m_ComboIDs[i] == _id) return m_MasterComboNumbers[i];
    return 0;
}

void HUDCombosManager::GetMasterLessComboNumberForID(int _id, int _numberCount) {
    for (int i = 0; i < static_cast<int>(m_ComboIDs.size()); ++i) {
        if (m_ComboIDs[static_cast<size_t>(i)] != _id) continue;
        if (InRange(m_MasterComboNumbers, i)) Ref(m_MasterComboNumbers, i) -= _numberCount;
        CheckCombo(_id);
    }
}

// The colour id serves as the counter index here.
void HUDCombosManager::CheckCombo(int _numberIndex) {
    if (InRange(m_ComboNumbers, _numberIndex) && InRange(m_MasterComboNumbers, _numberIndex))
        Ref(m_ComboNumbers, _numberIndex) = Ref(m_MasterComboNumbers, _numberIndex);
}

void HUDCombosManager::GetMasterResetComboNumberForID(int _id) {
    for (int i = 0; i < static_cast<int>(m_ComboIDs.size()); ++i)
        if (m_ComboIDs[static_cast<size_t>(i)] == _id) ResetCombos(i);
}

void HUDCombosManager::ResetCombos(int _numberIndex) {
    if (!InRange(m_MasterComboNumbers, _numberIndex) || !InRange(m_ComboNumbers, _numberIndex)) return;
    engine::Log::Info("resetea combos");
    Ref(m_MasterComboNumbers, _numberIndex) = engine::Random::Range(3, 10);
    Ref(m_ComboNumbers, _numberIndex) = Ref(m_MasterComboNumbers, _numberIndex);
}

void HUDCombosManager::SetAngerIncrement(int _idx) {
    if (m_AngerBG) m_AngerBG->color = m_FullyLit;
    if (_idx < 0) return;
    if (_idx == 0)
        if (Fx_Manager* fx = Fx_Manager::Instance()) fx->UseParticles(1, "BloodExplosionSpikyAnimated");
    if (ImageFillAnim* segment = At(m_AngerAnimations, _idx)) segment->StartAnimation();
}

void HUDCombosManager::ResetAngerIncrement() {
    if (m_AngerBG) m_AngerBG->color = m_GreyedOut;
    for (ImageFillAnim* segment : m_AngerAnimations)
        if (segment) segment->EmptyFill();
    if (FightManager* fight = Fight()) fight->ResetAnger();
}

void HUDCombosManager::TryFillAllAnger() { StartRoutine(FillAllAnger()); }

engine::Routine HUDCombosManager::FillAllAnger() {
    m_FillingAll = true;
    for (int i = static_cast<int>(m_AngerAnimations.size()) - 1; i >= 0; --i) {
        ImageFillAnim* segment = m_AngerAnimations[static_cast<size_t>(i)];
        if (!segment || segment->m_ETA == 1) continue;
        segment->StartAnimation();
        co_await engine::WaitForSeconds{segment->m_AnimationTime};
        while (segment->m_ETA != 1) co_await engine::NextFrame{};
    }
    if (Fx_Manager* fx = Fx_Manager::Instance()) fx->UseParticles(1, "BloodExplosionSpikyAnimated");
    ResetAngerIncrement();
    m_FillingAll = false;
    if (ElementGrid* grid = ElementGrid::Instance()) grid->TryDestroyElements(true, 0, false);
}

int HUDCombosManager::AngerSegmentsLit() const {
    int lit = 0;
    for (const ImageFillAnim* segment : m_AngerAnimations)
        if (segment && segment->HasBeenAnimated()) ++lit;
    return lit;
}

void HUDCombosManager::Update() {
    const size_t n = std::min(m_ComboNumbers.size(), m_MasterComboNumbers.size());
    for (size_t i = 0; i < n; ++i) {
        if (m_ComboNumbers[i] < 0 || m_MasterComboNumbers[i] < 0) {
            m_ComboNumbers[i] = 0;
            m_MasterComboNumbers[i] = 0;
        }
        WriteNumber(static_cast<int>(i), m_ComboNumbers[i]);
    }
}
