#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/leaderboards/UserRegistry.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Animator;
class Image;
class Text;
}  // namespace engine::ui
class RankingElement;

// The ranking screen's view: character tabs, world buttons, the rows (best
// first), the player's own row, the support id and the close button.
class RankingUIController : public engine::Component {
public:
    using Delegate_OnButtonClick = engine::Event<int>;

    bool WantsUpdate() const override { return false; }

    void SelectCharacter(int _playerID);
    void SelectCampaign(int _campaignID) { getButtonsImages(_campaignID); }
    void getButtonsImages(int _campaignID);
    void SetSupportID(const std::string& _userID);
    // Null empties every row.
    void SetHighscores(const std::vector<UserRegistry>* _highscores);
    void SetUserScore(const std::string& _username, const std::string& _picUrl, int _score);
    void SetLoadingState();

    void Handle_OnCharacterClick(int _idx);
    void Handle_OnCampaignClick(int _idx);
    void Handle_OnCloseClick();

    Delegate_OnButtonClick OnCharacterClick;
    Delegate_OnButtonClick OnCampaignClick;
    engine::GameObject* m_Obj_Root = nullptr;
    engine::ui::Text* m_Txt_UserID = nullptr;
    // World buttons, index = campaign id: an image, a first child with the
    // world's picture, and a RectScaleAnim.
    std::vector<engine::GameObject*> m_Buttons;
    std::vector<engine::ui::Image*> m_Img_Characters;
    std::vector<engine::ui::Animator*> m_Animator_Characters;
    std::vector<RankingElement*> rankingElements;
    RankingElement* userRegistry = nullptr;
    // Scene data: the hint shown over the rows of an empty board (may be null).
    engine::GameObject* m_Obj_EmptyHint = nullptr;
};
