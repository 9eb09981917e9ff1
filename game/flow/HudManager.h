#pragma once
#include <functional>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/foundation/SingletonAsComponent.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class Image;
class Text;
}  // namespace engine::ui
class GameOverCamerasManager;
class ImageShake;
class LoadingDimmer;
class MaskOpenAndClose;
class StoreManager;
class FadeAwayText;

// The match HUD: the main layer, the pause, in-match store, tutorial and
// advert overlays, the mute button, the round counter and the versus banner;
// the pause between won rounds (PrepareNextFight) and the final victory or
// game-over screen (SetGameOver), with the store points and world progress
// they grant. The scene builder (game/scenes/GameplayHud.cpp) sets the
// references; any may be missing.
class HudManager : public SingletonAsComponent<HudManager> {
public:
    static HudManager* Instance() { return GetInstance(); }

    HudManager();
    ~HudManager() override;
    void Start() override;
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
    void Restart();
    void BackToMenu();
    void BackToCampaign();
    // The victory screen's next-world button: the next world's match.
    void Forward();
    void ExitGamePause();
    void MuteUnmute();
    void SetMuteButtonState();
    void RewardVideoClick();
    void RewardVideoClickPlacement();
    void InterstitialsClick();
    void RewardVideoAd();
    void RewardVideoAd2();
    // Escape / Back: closes the top-most layer, else opens or closes the pause menu.
    void Back();
    void UpdateFbInfo(const std::string& time, bool active);
    void GoToGameOverPopup();
    void CloseGameOverPopup();
    void ShowLeaderboard();
    void CloseLeaderboard();
    void leaderboardScreenOff();
    void CloseVideoAdHolder();
    void AllowInput() { m_InputAllowed = true; }
    void BlockInput() { m_InputAllowed = false; }
    void AminoChain(int length) { m_ThisChain = length; }
    int GetAminoValue() const;
    void AddToScore(int multiplier);
    static std::string ScoreToString(int score);
    std::string GetLuchador() const;
    std::string GetChamp() const;

    // The pause menu's store button: the store over the pause menu, back to
    // the menu when it closes.
    void OpenStoreFromPause();
    // The store's close button: back to the pause menu or to the match.
    void StoreCloseButton();
    // The pause menu's give-up button asks first; Yes gives up.
    void AskGiveUp();
    void CancelGiveUp();

    // True while the pause between two won rounds runs.
    bool IsPreparingNextFight() const { return m_Preparing; }
    // True once SetGameOver ran; `m_Won` tells how it ended.
    bool IsGameOver() const { return m_GameOverShown; }
    bool IsPaused() const;
    bool IsStoreOpen() const;
    bool IsGiveUpAsked() const;

    // Layers.
    engine::ui::Canvas* m_MainHudCanvas = nullptr;
    engine::ui::GraphicRaycaster* m_MainHudRaycaster = nullptr;
    engine::ui::Canvas* m_PauseHudCanvas = nullptr;
    engine::ui::GraphicRaycaster* m_PauseHudRaycaster = nullptr;
    engine::ui::Canvas* m_TutoCanvas = nullptr;
    engine::ui::GraphicRaycaster* m_TutoRaycaster = nullptr;
    int m_ScorePerAmino = 0;
    int m_ScoreToBeatLevel = 0;
    int m_Score = 0;
    int m_ThisChain = 0;
    bool m_continue = false;
    std::vector<engine::ui::CanvasGroup*> m_Tutos;
    engine::ui::Image* m_TutoChar = nullptr;
    engine::ui::Image* m_TutoHit = nullptr;
    engine::ui::Image* m_TutoEnemy = nullptr;
    LoadingDimmer* m_Loader = nullptr;
    GameOverCamerasManager* m_GameOverCams = nullptr;
    GameOverCamerasManager* m_PopupGameOverCams = nullptr;
    GameOverCamerasManager* m_CharactersFightCams = nullptr;
    std::vector<engine::ui::Text*> m_MoneyCounters;
    std::vector<engine::ui::Text*> m_PointsText;
    engine::ui::Text* m_Rounds = nullptr;
    std::vector<engine::ui::Text*> m_FbPowerups_TimeRemaining;
    bool m_InputAllowed = true;
    ImageShake* m_CharacterShakeLeft = nullptr;
    ImageShake* m_CharacterShakeRight = nullptr;
    engine::ui::Text* m_TextVsRound = nullptr;
    engine::ui::Text* m_TotalNumberOfRounds = nullptr;
    std::int32_t _playerID = 0;
    std::int32_t _enemyID = 1;
    std::string _roundNumber;
    MaskOpenAndClose* m_CharacterFightMask = nullptr;
    engine::ui::Image* m_WhiteFlash = nullptr;
    engine::ui::Image* m_AudioBtn = nullptr;
    std::int32_t m_AudioState = 0;
    engine::ui::Image* TextWin = nullptr;
    bool m_DoneTutoPhase1 = false;
    int TipsProgress = 0;
    bool Phase3_Check = false;
    engine::GameObject* Leaderboard = nullptr;
    engine::GameObject* VideoAds_Holder = nullptr;
    engine::GameObject* PauseCanvasStore = nullptr;
    std::array<float, 8> m_fightEndDelay{0, 0.45f, 0.05f, 0.25f, 0.2f, 2.0f, 0.5f, 1.0f};

    // Scene data beyond the named fields.
    engine::ui::Text* m_TurnsText = nullptr;         // the chain budget (never shown in this game)
    engine::ui::Text* m_ScoreText = nullptr;         // the world score while playing
    engine::GameObject* m_PauseMenu = nullptr;       // the pause menu's card (hidden while the store is open)
    engine::GameObject* m_GiveUpPopup = nullptr;     // "give up?" with Yes / No
    engine::GameObject* m_TimedPeriodBadge = nullptr;  // holds the countdown of the timed period
    engine::GameObject* m_NewBeltBadge = nullptr;    // on the victory screen when a belt was won
    engine::ui::Text* m_GameOverWorldText = nullptr; // the world's name on the end screens
    engine::ui::Text* m_LostText = nullptr;          // the lost screen's line, which a give-up replaces
    std::string m_GaveUpText;
    StoreManager* m_Store = nullptr;                 // the in-match store (its panel under PauseCanvasStore)
    // Escape's top layers the scene adds (dialogs, the settings); true when one closed.
    std::function<bool()> m_EscapeFirst;
    // What a rewarded video gave, shown once the advert is off the screen.
    FadeAwayText* m_RewardToast = nullptr;
    std::string m_CoinsRewardText;    // "+3 COINS!"
    std::string m_PowerupsRewardText; // the next fight's power-ups
    std::string m_PendingReward;
    // The player asked to see the tutorial again: shown once the board first waits.
    bool m_ReplayTutorialPending = false;

    // Tutorial panel GoToTutoPhase last showed (-1: none yet).
    int m_TutoPhase = -1;
    bool m_Won = false;
    int m_FightOverCount = 0;  // FightOver calls this match
    bool m_LastFightOverBoss = false;
    bool m_BeltWon = false;    // the last SetGameOver(true) raised the belts

    // The names the driver's "hud" section gives the open overlays.
    static constexpr const char* kOverlayPause = "pause";
    static constexpr const char* kOverlayStore = "store";
    static constexpr const char* kOverlayTutorial = "tutorial";
    static constexpr const char* kOverlayVersus = "versus";
    static constexpr const char* kOverlayGameOver = "gameOver";
    static constexpr const char* kOverlayVictory = "victory";
    static constexpr const char* kOverlayPopup = "gameOverPopup";
    static constexpr const char* kOverlayNoVideo = "noVideo";
    static constexpr const char* kOverlayGiveUp = "giveUp";
    static constexpr const char* kOverlayLeaderboard = "leaderboard";

private:
    void QueueRewardToast(const std::string& text);
    void ShowPendingReward();
    engine::Routine PrepareNextFight(bool isBoss);
    void RefreshMoneyCounters();
    void SetMainRaycaster(bool on);
    void SetPauseLayer(bool on);
    void Unsubscribe();

    bool m_Preparing = false;
    bool m_GameOverShown = false;
    bool m_StoreFromPause = false;
    int m_ShownScore = -1;
    engine::EventHandle m_TimeTickHandle = 0;
    engine::EventHandle m_PowerUpsVideoHandle = 0;
    bool m_Subscribed = false;
};
