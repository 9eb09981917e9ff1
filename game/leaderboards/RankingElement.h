#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Texture;
}
namespace engine::ui {
class RawImage;
class Text;
}  // namespace engine::ui
class RankingPictures;

// One row of the ranking screen: name, score and profile picture, the
// picture downloaded when the entry has one.
class RankingElement : public engine::Component {
public:
    enum class PictureState { Hidden, Default, Downloaded };

    bool WantsUpdate() const override { return false; }
    void OnEnable() override;

    void SetAsRegistry(const std::string& _username, int _score, const std::string& _photoUrl);
    void SetAsEmpty();
    void SetAsLoading();

    PictureState pictureState() const { return m_PictureState; }

    std::vector<engine::ui::Text*> m_Name_Text;
    engine::ui::Text* m_Score_Text = nullptr;
    engine::ui::RawImage* m_Picture = nullptr;
    std::shared_ptr<engine::Texture> m_DefaultTexture;
    // Bumped by every SetAsRegistry: a download that finishes after a later
    // entry came to this row is dropped.
    std::uint8_t m_Key = 0;
    // Shared by the panel's rows; null fetches every picture on its own.
    RankingPictures* m_Pictures = nullptr;

private:
    engine::Routine WaitForPicture(std::string url, std::uint8_t key);
    void ShowPicture(bool visible);

    PictureState m_PictureState = PictureState::Hidden;
    // A picture asked for while the row was not active yet (the panel's
    // controller fills the rows as the panel is switched on, before the rows
    // themselves are): waited for once the row is.
    std::string m_DeferredUrl;
};
