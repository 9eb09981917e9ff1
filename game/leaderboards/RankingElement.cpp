#include "game/leaderboards/RankingElement.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/ImageRequest.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/RankingPictures.h"
#include "game/leaderboards/ScoreFormat.h"
#include "game/store/StoreUi.h"

void RankingElement::SetAsRegistry(const std::string& _username, int _score, const std::string& _photoUrl) {
    for (engine::ui::Text* t : m_Name_Text)
        if (t) t->text = _username;
    if (m_Score_Text) m_Score_Text->text = FormatN0(_score, storeui::Language());
    ++m_Key;
    m_DeferredUrl.clear();
    if (_photoUrl.empty()) {
        engine::Log::Info("##### INVALID PHOTO URL");
        if (m_Picture) m_Picture->texture = m_DefaultTexture;
        ShowPicture(true);
        return;
    }
    engine::Log::Info("##### VALID PHOTO URL " + _photoUrl);
    if (!StartRoutine(WaitForPicture(_photoUrl, m_Key))) m_DeferredUrl = _photoUrl;
}

void RankingElement::OnEnable() {
    if (m_DeferredUrl.empty()) return;
    StartRoutine(WaitForPicture(std::exchange(m_DeferredUrl, {}), m_Key));
}

engine::Routine RankingElement::WaitForPicture(std::string url, std::uint8_t key) {
    std::shared_ptr<engine::ImageRequest> request =
        m_Pictures ? m_Pictures->Get(url) : engine::ImageRequest::Start(url);
    while (!request->isDone()) co_await engine::NextFrame{};
    if (m_Key != key) co_return;
    if (!request->texture())
        engine::Log::Warning(request->error());
    else if (m_Picture)
        m_Picture->texture = m_Pictures ? m_Pictures->Round(*request) : request->texture();
    ShowPicture(true);
    engine::Log::Info("se supone que si cargó");
}

void RankingElement::SetAsEmpty() {
    for (engine::ui::Text* t : m_Name_Text)
        if (t) t->text.clear();
    if (m_Score_Text) m_Score_Text->text.clear();
    ShowPicture(false);
}

void RankingElement::SetAsLoading() {
    for (engine::ui::Text* t : m_Name_Text)
        if (t) t->text = "Cargando...";
    if (m_Score_Text) m_Score_Text->text = "...";
    if (m_Picture) m_Picture->texture = m_DefaultTexture;
    ShowPicture(false);
}

void RankingElement::ShowPicture(bool visible) {
    if (m_Picture) m_Picture->gameObject()->SetActive(visible);
    if (!visible)
        m_PictureState = PictureState::Hidden;
    else
        m_PictureState = m_Picture && m_Picture->texture && m_Picture->texture != m_DefaultTexture ? PictureState::Downloaded
                                                                                                   : PictureState::Default;
}
