#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/board/BoardChains.h"

namespace engine::ui {
class Text;
}

// No dead boards: when the board waiting for the player holds no chain of
// three in a colour other than the rival's, the elements' colours are dealt
// again from the round's colour weights until one exists. The elements fade
// out and back in under a "NO MOVES!" banner; input is held meanwhile and
// given back after, and no turn is counted.
class BoardShuffle : public engine::Component {
public:
    static BoardShuffle* Instance() { return _instance; }

    BoardShuffle();
    ~BoardShuffle() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    bool Shuffling() const { return m_Phase != Phase::Idle; }
    // Deals the colours again at once (the animation aside); true when the
    // board then has a playable chain.
    bool Deal();

    static inline BoardShuffle* _instance = nullptr;
    engine::ui::Text* m_Banner = nullptr;  // scene: hidden until a reshuffle
    float m_FadeTime = 0.3f;               // each way
    float m_BannerTime = 1.4f;             // the whole reshuffle
    int m_Reshuffles = 0;                  // this match

private:
    enum class Phase { Idle, FadingOut, FadingIn, Showing };
    void Begin();
    void SetAlpha(float a);
    void End();

    BoardChains m_Chains;
    Phase m_Phase = Phase::Idle;
    float m_Elapsed = 0;
    int m_CheckedVersion = -1;
    int m_CheckedRival = -2;
};
