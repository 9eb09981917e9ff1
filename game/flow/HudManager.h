#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/foundation/SingletonAsComponent.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}

// The match HUD's seam: the members the board and the fight call. The round,
// turn and score texts, the pause between won rounds (FightOver ->
// PrepareNextFight -> FightManager::NextRound) and a plain end text
// (SetGameOver) are real; the panels (tutorial, pause, store, adverts,
// versus banner, end-of-game cameras) are placeholders until the HUD is
// built, and each such member says so.
class HudManager : public SingletonAsComponent<HudManager> {
public:
    static HudManager* Instance() { return GetInstance(); }

    HudManager();
    ~HudManager() override;
    void OnDestroy() override;
    void Update() override;

    void Initialize();
    void SetRoundCounter();
    void UpdateTurnCounter(int turns);
    void GoToTutoPhase(int phase);
    void DisplayTuto();
    void CloseTuto(bool firstTuto);
    void PauseGame();
    void ContinueGame();
    void OpenStore();
    void CloseStore();
    void FightOver(bool isBoss);
    void SetGameOver(bool win);
    void ExitGamePause();
    void AllowInput() { m_InputAllowed = true; }
    void BlockInput() { m_InputAllowed = false; }
    void AminoChain(int length) { m_ThisChain = length; }
    int GetAminoValue() const;
    void AddToScore(int multiplier);
    static std::string ScoreToString(int score);

    // True while the pause between two won rounds runs.
    bool IsPreparingNextFight() const { return m_Preparing; }
    // True once SetGameOver ran; `m_Won` tells how it ended.
    bool IsGameOver() const { return m_GameOverShown; }

    int m_ScorePerAmino = 0;
    int m_ScoreToBeatLevel = 0;
    int m_Score = 0;
    int m_ThisChain = 0;
    bool m_continue = false;
    bool m_InputAllowed = true;
    bool m_DoneTutoPhase1 = false;
    int TipsProgress = 0;
    bool Phase3_Check = false;
    int m_TutoPhase = -1;  // the panel GoToTutoPhase last chose (placeholder for the panels)
    std::array<float, 8> m_fightEndDelay{0, 0.45f, 0.05f, 0.25f, 0.2f, 2.0f, 0.5f, 1.0f};
    bool m_Won = false;
    int m_FightOverCount = 0;       // FightOver calls this match
    bool m_LastFightOverBoss = false;

    // Scene data: the texts of the seam (any may be missing).
    engine::ui::Text* m_Rounds = nullptr;
    engine::ui::Text* m_TurnsText = nullptr;
    engine::ui::Text* m_ScoreText = nullptr;
    engine::ui::Text* m_EndText = nullptr;
    // Placeholder tutorial panel: one text and a button that closes it.
    engine::GameObject* m_TutoPanel = nullptr;
    engine::ui::Text* m_TutoText = nullptr;

private:
    engine::Routine PrepareNextFight(bool isBoss);
    bool m_Preparing = false;
    bool m_GameOverShown = false;
    int m_ShownScore = -1;
};
