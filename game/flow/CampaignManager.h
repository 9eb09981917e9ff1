#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Material;
class Texture;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class CampaignElement;
class CampaignPowerup;
class LoadingDimmer;
class PulseScaler;
class SliderConversorEdit;

// Drives the "CampaignScreen": the world cards of the chosen character, the
// belts, the round reached in the selected world, the best round, the world
// powerup, the blended background and the way into a match. Rebuilt from the
// saved progress every time the scene starts; saves nothing itself.
class CampaignManager : public engine::Component {
public:
    static constexpr int kWorlds = 5;
    static constexpr int kMaxRounds = 10;

    static CampaignManager* Instance() { return _instance; }
    CampaignManager();
    ~CampaignManager() override;
    bool WantsUpdate() const override { return false; }
    void Start() override;
    void OnDestroy() override;

    void SetRoundCounter(int chosen);
    void SetRoundCounter();
    void EnablePlayButton(int chosen);
    void GoToMatch3();
    void ReturnToTitleScreen();
    void ShowStore(bool show);
    void TryShowLeaderboard();
    void HideLeaderboard();
    void AllowInput() { m_InputAllowed = true; }
    void SetMuteButtonState();
    void MuteUnmute();
    void MuteUnmute(engine::ui::Image* buttonImage);
    void CloseFacebookHolder();
    void FBLogged() {}
    void CheckLogin() {}

    // The current character (the scene selector's, within 0..1).
    int PlayerID() const { return m_PlayerID; }
    bool PlayEnabled() const;
    bool PlayPulsing() const;

    static inline CampaignManager* _instance = nullptr;
    std::vector<CampaignElement*> m_CampaignElements;
    std::vector<engine::ui::Image*> m_LevelMarkers;
    std::vector<engine::ui::Image*> m_SpriteMasks;
    std::vector<engine::ui::Image*> m_PlayerBelts;
    CampaignPowerup* m_Powerup = nullptr;
    engine::ui::Text* m_MaxRounds = nullptr;
    std::shared_ptr<engine::Material> m_BackgroundMaterial;
    std::vector<std::shared_ptr<engine::Texture>> m_BGTextures;
    LoadingDimmer* m_Loader = nullptr;
    SliderConversorEdit* m_Slider = nullptr;
    bool m_InputAllowed = true;
    engine::ui::Image* m_AudioBtn = nullptr;
    std::int32_t m_AudioState = 0;
    engine::GameObject* Markers = nullptr;
    engine::GameObject* Masks = nullptr;
    std::int32_t m_Rounds_count = 0;
    engine::ui::Button* m_PlayButton = nullptr;
    engine::ui::Button* m_PlayButton_OnStage = nullptr;
    PulseScaler* m_PlayButtonScaler = nullptr;
    std::int32_t m_Belts = 0;
    std::vector<std::int32_t> m_IDs;
    engine::GameObject* Leaderboard = nullptr;
    engine::GameObject* FacebookLogin = nullptr;
    engine::GameObject* FacebookLogOut = nullptr;
    engine::GameObject* StoreInformationPopup = nullptr;
    std::vector<engine::GameObject*> StorePurchasePopup;

private:
    // Stored values outside what exists are clamped, with one warning per kind.
    int Checked(int value, int lo, int hi, unsigned kind, const char* what);
    void SetMarker(size_t i, bool on);
    int m_PlayerID = 0;
    unsigned m_Warned = 0;
};
