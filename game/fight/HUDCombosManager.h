#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
struct Sprite;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class ElementGrid;
class ImageFillAnim;
class RectScaleAnim;

// The combo counters (one icon per colour; one carries the colour challenge,
// the last shows the enemy's colour) and the anger meter (one segment per
// counted turn of the enemy's countdown). Also picks the round's enemy and
// player colours.
class HUDCombosManager : public engine::Component {
public:
    static HUDCombosManager* Instance() { return _instance; }

    HUDCombosManager();
    ~HUDCombosManager() override;
    void OnDestroy() override;
    void Update() override;

    void Initialize();
    void SetEnemyIndexIni(bool InGame);
    void SetEnemyIndex(bool InGame);
    void CountersSetup(bool _useAll);
    void MasterComboNumbers();
    void UpdateCounter(int _quantity, int _id, bool _withCounter);
    void DisableCounters();
    int GetMasterComboNumberForID(int _id) const;
    void GetMasterLessComboNumberForID(int _id, int _numberCount);
    void CheckCombo(int _numberIndex);
    void GetMasterResetComboNumberForID(int _id);
    void ResetCombos(int _numberIndex);
    void AccomodateComboIDs(int _id);
    bool CheckForEqualityOnIDsLessThanThis(int _id) const;
    void SetAngerIncrement(int _idx);
    void ResetAngerIncrement();
    void TryFillAllAnger();

    // Segments of the anger meter that are full (the driver's angerLit).
    int AngerSegmentsLit() const;
    bool IsFillingAllAnger() const { return m_FillingAll; }

    static inline HUDCombosManager* _instance = nullptr;
    std::vector<engine::ui::Image*> m_ComboBG;          // scene: 5 counters, 0..3 colours, 4 the enemy's
    std::vector<engine::ui::Image*> m_ComboCounterBG;   // scene
    std::vector<engine::ui::Text*> m_ComboCounter;      // scene
    std::vector<RectScaleAnim*> m_ComboAnimations;      // scene
    std::vector<ImageFillAnim*> m_AngerAnimations;      // scene: at least 4 segments
    engine::ui::Image* m_AngerBG = nullptr;             // scene
    std::vector<int> m_ComboNumbers;
    std::vector<int> m_MasterComboNumbers;
    std::vector<int> m_ComboIDs;
    int m_PlayerIndex = 0;
    int m_EnemyIndex = 4;
    int m_SecondaryAttacksFirstIndex = 1;
    int m_LastElementIndex = 4;
    int m_RandomEnemyIndex = 0;
    int GlobalPlayerID = 0;
    int PlayComboNumber = 0;
    int m_OldPlayComboNumber = 0;
    ElementGrid* helper = nullptr;
    engine::Color m_FullyLit{1, 1, 1, 1};
    engine::Color m_GreyedOut{1, 1, 1, 1};
    // Scene data: the enemy's counter stays at full strength when idle (the
    // colour that hurts is always plain to see), and who hears of a chain of
    // the enemy's colour being counted.
    bool m_KeepEnemyLit = false;
    std::function<void()> m_OnEnemyColourCounted;
    bool m_UsingAll = false;
    std::vector<const engine::Sprite*> HITBIG;
    std::vector<const engine::Sprite*> HIT;

private:
    engine::Routine FillAllAnger();
    void ShowIcon(int i, bool shown);
    void WriteNumber(int i, int value);
    bool m_FillingAll = false;
    std::vector<int> m_Shown;  // number last written to each counter's text
};
