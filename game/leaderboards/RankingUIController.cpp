#include "game/leaderboards/RankingUIController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/RankingElement.h"
#include "game/leaderboards/RankingArt.h"
#include "game/ui/RectScaleAnim.h"

namespace {

const engine::Sprite* SpriteNamed(const std::string& name) { return RankingArt::Sprite(name); }

engine::ui::Image* FirstChildImage(engine::GameObject* button) {
    const auto& children = button->transform()->children();
    return children.empty() ? nullptr : children.front()->gameObject()->GetComponent<engine::ui::Image>();
}

}  // namespace

void RankingUIController::SelectCharacter(int _playerID) {
    for (size_t i = 0; i < m_Img_Characters.size(); ++i) {
        const bool selected = static_cast<int>(i) == _playerID;
        if (m_Img_Characters[i]) m_Img_Characters[i]->sprite = SpriteNamed(selected ? "ranking_tab_selected" : "ranking_tab");
        if (i < m_Animator_Characters.size() && m_Animator_Characters[i])
            m_Animator_Characters[i]->SetBool("Selected", selected);
    }
}

void RankingUIController::getButtonsImages(int _campaignID) {
    for (size_t i = 0; i < m_Buttons.size(); ++i) {
        engine::GameObject* button = m_Buttons[i];
        if (!button) continue;
        auto* image = button->GetComponent<engine::ui::Image>();
        engine::ui::Image* child = FirstChildImage(button);
        if (static_cast<int>(i) == _campaignID) {
            if (image) image->sprite = SpriteNamed("ranking_world_holder_selected");
            if (child) child->sprite = SpriteNamed("ranking_world_" + std::to_string(_campaignID + 1) + "_selected");
            if (auto* anim = button->GetComponent<RectScaleAnim>()) anim->StartAnimation();
        } else {
            if (image) image->sprite = SpriteNamed("ranking_world_holder");
            if (child) child->sprite = SpriteNamed("ranking_world_" + std::to_string(i + 1));
            if (auto* anim = button->GetComponent<RectScaleAnim>()) anim->m_IsAnimating = false;
            button->transform()->SetLocalScale({1, 1, 1});
        }
    }
}

void RankingUIController::SetSupportID(const std::string& _userID) {
    if (m_Txt_UserID) m_Txt_UserID->text = _userID;
}

void RankingUIController::SetHighscores(const std::vector<UserRegistry>* _highscores) {
    if (m_Obj_EmptyHint) m_Obj_EmptyHint->SetActive(!_highscores || _highscores->empty());
    for (size_t i = 0; i < rankingElements.size(); ++i) {
        RankingElement* row = rankingElements[i];
        if (!row) continue;
        if (_highscores && i < _highscores->size()) {
            const UserRegistry& r = (*_highscores)[i];
            row->SetAsRegistry(r.m_UserName, r.m_Score, r.m_UserPhotoURL);
        } else {
            row->SetAsEmpty();
        }
    }
}

void RankingUIController::SetUserScore(const std::string& _username, const std::string& _picUrl, int _score) {
    if (userRegistry) userRegistry->SetAsRegistry(_username, _score, _picUrl);
}

void RankingUIController::SetLoadingState() {
    if (m_Obj_EmptyHint) m_Obj_EmptyHint->SetActive(false);
    for (RankingElement* row : rankingElements)
        if (row) row->SetAsLoading();
}

void RankingUIController::Handle_OnCharacterClick(int _idx) {
    if (OnCharacterClick.HasSubscribers()) OnCharacterClick.Invoke(_idx);
}

void RankingUIController::Handle_OnCampaignClick(int _idx) {
    if (OnCampaignClick.HasSubscribers()) OnCampaignClick.Invoke(_idx);
}

void RankingUIController::Handle_OnCloseClick() {
    if (m_Obj_Root) m_Obj_Root->SetActive(false);
}
