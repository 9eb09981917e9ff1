#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/board/BoardChains.h"

// The idle hint: after m_IdleTime seconds without a touch while the board
// waits for the player, the best chain of a colour other than the rival's
// (the longest; the challenge colour's among equals) pulses softly until the
// next touch or until the board stops waiting.
class BoardHint : public engine::Component {
public:
    static BoardHint* Instance() { return _instance; }

    BoardHint();
    ~BoardHint() override;
    void OnDestroy() override;
    void Update() override;

    // Pool indices of the hinted elements in chain order; empty when none shows.
    const std::vector<int>& Cells() const { return m_Cells; }

    static inline BoardHint* _instance = nullptr;
    float m_IdleTime = 5;
    float m_PulsePeriod = 1.1f;
    float m_PulseDepth = 0.35f;  // how far the brightness dips
    int m_MaxLength = 12;

private:
    void Show();
    void Clear();

    BoardChains m_Chains;
    std::vector<int> m_Cells;
    float m_Idle = 0;
    float m_Pulse = 0;
    int m_SeenVersion = -1;
};
