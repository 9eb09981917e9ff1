#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
class Transform;
class BoxCollider2D;
}  // namespace engine

class MatchThreeElement;

// Turns the pointer's drag across the board into a chain, holds the chain
// turn budget and the input-allowed flag, and places dropped consumables.
class TouchManager : public engine::Component {
public:
    static TouchManager* Instance() { return _instance; }

    TouchManager();
    ~TouchManager() override;
    void OnDestroy() override;
    void Update() override;

    void Initialize();
    void SetTurns(int turns);
    void UpdateTurns();
    bool AreThereTurnsLeft() const { return m_CurrentTurns > 0; }
    void SetActive(bool active) { m_IsActive = active; }
    void EndChain();
    bool TryPlaceConsumable(engine::Vector2 screenPos, int consumableID);
    bool CheckDistanceBetweenElements(engine::Vector2 a, engine::Vector2 b) const;
    bool CanAddPowerup(bool powerup, int poolIndex);
    void AddLineBetweenElements(engine::Vector3 anchorWorld, engine::Vector3 elementWorld, engine::Vector2 anchorMap,
                                engine::Vector2 elementMap, bool elementIsPowerup);
    static float CalculateLineOrientation(engine::Vector2 a, engine::Vector2 b);
    void RemoveLastLine();
    void ClearAllLines();

    // The longest step between two examined pointer positions, in world
    // units: a quarter of a cell, so a fast swipe cannot skip one.
    static constexpr float kMaxProbeStep = 0.55f * 0.25f;
    // Twice what a swipe corner to corner of the 7 x 7 board needs at that
    // step; a longer jump (only ever off the board) is probed more coarsely.
    static constexpr int kMaxProbes = 80;
    static int ProbeCount(float distance);
    static engine::Vector2 ClampToScreen(engine::Vector2 screen);
    int m_LastSweepProbes = 0;  // probes of the last swipe step, for the driver and tests

    std::vector<engine::Transform*> m_ConnectingLines;
    std::vector<engine::SpriteRenderer*> m_LineImages;
    int m_FirstTouchedObject = -1;
    engine::GameObject* m_CurrentTouchedObject = nullptr;
    MatchThreeElement* m_CurrentTouchedElement = nullptr;
    engine::Camera* m_MainCam = nullptr;
    int m_ElementType = -1;
    bool m_IsActive = true;
    bool m_ForceEnd = false;
    bool m_Calculating = false;
    bool m_StartOfLine = false;
    engine::Vector3 _touchToWorldPos;
    engine::Vector2 _touchPos;
    engine::Vector3 _newLinePos{0, 0, 0.005f};
    float _quat = 0;  // degrees about the screen axis
    int m_LinesInUse = 0;
    bool m_Initialized = false;
    int m_CurrentTurns = 0;
    float m_DefaultPitch = 0.8f;
    float m_CrescendoPitch = 0.05f;
    float m_CurrentPitch = 0.8f;
    int m_CurrentPowerupID = -1;
    static inline TouchManager* _instance = nullptr;

private:
    // Examines one pointer position in world space (CheckTouch).
    void CheckTouch(engine::Vector2 world);
    // The element under a world point: a valid one when several colliders
    // overlap there (a hidden element's trigger may cover a live one).
    engine::BoxCollider2D* ColliderAt(engine::Vector2 world);
    // Examines the pointer path from the last examined world point to `world`.
    void SweepTo(engine::Vector2 world);
    // Drops a held chain without resolving it, as a chain too short would be.
    void CancelChain();
    engine::Vector2 ScreenToWorld(engine::Vector2 screen) const;

    std::vector<engine::BoxCollider2D*> m_Hits;
    engine::Vector2 m_LastProbe;
    bool m_HasLastProbe = false;
};
