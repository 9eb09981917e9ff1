#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

// Brings the match up when the scene starts and holds the two scene-wide
// flags every match component reads: paused and game over.
class LevelManager : public engine::Component {
public:
    static LevelManager* Instance() { return _instance; }

    LevelManager();
    ~LevelManager() override;
    void OnDestroy() override;
    void Start() override;
    // Only writes "PAUSE" to the log when P goes down; the key pauses nothing.
    void FixedUpdate() override;

    void SetGameOver() { m_GameOver = true; }

    static inline LevelManager* _instance = nullptr;
    int m_Rows = 0;
    int m_Columns = 0;
    int m_Turns = 0;
    std::vector<int> m_ElementsToPass{0, 1, 2, 3};
    bool m_Paused = false;
    bool m_GameOver = false;

private:
    std::uint64_t m_PauseKeyFrame = 0;  // the frame whose P press was logged
};
