#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
struct Sprite;
}  // namespace engine

class GlobalResources;
class MatchThreeElement;
class TutorialHand;

// Every element frame sprite, resolved by name once when the board is built,
// so an animation step never builds a name.
class ElementSpriteTable {
public:
    // Names 0..3: the colours of the world; 4 + type: the powerups.
    static constexpr int kPowerupNameBase = 4;
    void Build(const GlobalResources& resources, const std::vector<std::string>& colourNames,
               const std::vector<std::string>& powerupNames);
    // The empty sprite when the entry is unknown.
    const engine::Sprite* Get(int nameIndex, int state, int frame) const;
    const std::string& Name(int nameIndex) const;
    bool built() const { return m_Built; }

private:
    std::vector<std::string> m_Names;
    std::vector<int> m_StateOffset;  // first slot of each state within one name's block
    int m_BlockSize = 0;
    std::vector<const engine::Sprite*> m_Sprites;
    const engine::Sprite* m_Empty = nullptr;
    bool m_Built = false;
};

// The board: a fixed pool of elements filling m_GridColumns x m_GridRows
// cells, the class-wide bookkeeping lists of the chain and of destroyed
// cells, the refill one element per fixed step, and the hand-over to the
// fight once the board has settled.
class ElementGrid : public engine::Component {
public:
    static ElementGrid* Instance() { return _instance; }

    ElementGrid();
    ~ElementGrid() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

    void InitializeGrid(int rows, int columns, const std::vector<int>& elements);
    void GenerateElement(bool isNew, engine::Vector2 logicalPos, engine::Vector3 physicalPos, int arrayIdx,
                         int forcedID, bool forcedPowerup);
    int GetVisualIndex();
    bool IsForcedElement(engine::Vector2 cell) const;
    void TryDestroyElements(bool enemy, int elementType, bool powerup);
    bool CheckSelectedElements(int idx) const;
    void UpdateElements(float mapPosX, float mapPosY);
    void UpdateElementsPosition();
    void SelectElementAt(int idx);
    void DeselectElementAt(int idx);
    int GetElementIndex() const;
    void PauseElements(bool pause);
    void BeginHandCountdown();
    void ChangePowerUpRate();
    void NormalizePowerUpRate();

    // Board powerups: VerticalPowerup sweeps the row with map y = y,
    // HorizontalPowerup the column with map x = x.
    void VerticalPowerup(float y, int powerupID, int visualID);
    void HorizontalPowerup(float x, int powerupID, int visualID);
    void RadialPowerup(engine::Vector2 pos, int powerupID, int visualID);
    static bool IsWithinRadialRange(engine::Vector2 center, engine::Vector2 other);

    // The element name table of a world (colour id -> name).
    const std::vector<std::string>& ElementNamesOfWorld(int campaignID) const;
    const ElementSpriteTable& spriteTable() const { return m_SpriteTable; }
    MatchThreeElement* ElementAt(int idx) const;
    // No destroy, refill or powerup work is pending and no routine waits.
    bool IsSettled() const;
    bool IsWaitingForFight() const { return m_Waiting != Wait::None; }
    // Settled and taking the player's next chain: input on, no press held, no
    // countdown step to come, no panel over the match, not over.
    bool WaitsForPlayer() const;
    // Goes up whenever the elements' colours or cells change (a fill, the
    // end of a refill, a reshuffle), so a reader sees a new board.
    int BoardVersion() const { return m_BoardVersion; }
    void BoardChanged() { ++m_BoardVersion; }

    static inline ElementGrid* _instance = nullptr;
    std::vector<MatchThreeElement*> m_Match3Pool;
    static inline std::vector<engine::Vector2> m_DestroyElementAtPos;
    static inline std::vector<int> m_IdOfElementsToDestroy;
    static inline std::vector<int> m_SelectedElements;
    static inline std::vector<int> m_Powerups;
    static constexpr float m_ElementSeparationX = 0.55f;
    static constexpr float m_ElementSeparationY = 0.9f;
    float m_InitialPosX = 0;
    float m_InitialPosY = 6.5f;
    std::vector<float> m_ElementLocalPosX;
    std::vector<int> m_ElementPosY;
    int m_GridColumns = 0;
    int m_GridRows = 0;
    std::vector<int> m_ElementsToAppear;
    std::vector<int> m_ElementWeights;
    bool m_MorePowerups = false;
    int m_MaxPowerups = 3;
    float m_NormalPowerupRate = 0.01f;
    float m_HighPowerupRate = 0.05f;
    bool m_Initialized = false;
    bool _needToReset = false;
    float _timeForPowerupActivation = 1.2f;
    bool m_DestructionPhase = false;
    bool m_Reposition = false;
    float m_ETA = 0;
    bool m_CanDoPowerups = false;
    engine::Transform* m_CenterOfGrid = nullptr;
    bool m_IsEnemy = false;
    std::vector<engine::Vector2> m_ForcedElements{{1, 3}, {2, 3}, {3, 3}, {3, 2}, {4, 1}};
    TutorialHand* m_Hand = nullptr;
    int _probsTotal = 0;
    float _randomPoint = 0;
    int _chosenVisualId = 0;
    int _elementCounter = 0;

    // Scene data: the element name tables of worlds 0..4 (m_ElementNames for
    // world 0, m_ElementNames2 for world 1, ...), entry = colour id.
    std::vector<std::string> m_ElementNames, m_ElementNames2, m_ElementNames3, m_ElementNames4, m_ElementNames5;

private:
    // The resolution wait and the powerup routine are waits polled every
    // frame on scaled time (as a routine waiting N seconds would be), kept
    // as state so that a chain costs no allocation.
    enum class Wait { None, Resolution, Powerup };
    void StartWait(Wait wait);
    void ResolutionWaitOver();
    void PowerupRoutineOver();
    void EndOfRefill();
    void ClearClassLists();

    ElementSpriteTable m_SpriteTable;
    Wait m_Waiting = Wait::None;
    float m_WaitElapsed = 0;
    int m_BoardVersion = 0;
};
