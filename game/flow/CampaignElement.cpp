#include "game/flow/CampaignElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/SceneSelector.h"
#include "game/presentation/GlobalResources.h"

namespace {
const engine::Sprite* SpriteNamed(const std::string& name) {
    const GlobalResources* gr = GlobalResources::Instance();
    return gr ? gr->GetSprite(name) : nullptr;
}

int RoundsOf(int world) {
    const SceneSelector* s = SceneSelector::Instance();
    if (!s || world < 0 || world >= static_cast<int>(s->m_CampaignLengths.size())) return 10;
    return s->m_CampaignLengths[static_cast<size_t>(world)];
}
}  // namespace

// GCC 12 at -O3 reports a false -Wrestrict overlap inside libstdc++'s
// operator+(const char*, string&&); the copy cannot overlap.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
void CampaignElement::Initialize(int id, int idx, int belts) {
    std::string mark;
    if (idx > 4) {
        m_PictureName = idx == belts ? "arcade" : "arcade_locked";
    } else {
        locked_name = std::to_string(idx) + "_locked";
        m_PictureName = "campaign_" + (belts >= idx ? std::to_string(id) : locked_name);
        if (idx < belts) mark = "x" + std::to_string(RoundsOf(idx));
    }
    if (m_CampaignBG) m_CampaignBG->sprite = SpriteNamed(m_PictureName);
    if (m_Campaign) m_Campaign->text = mark;
    if (m_WonBadge && m_WonBadge->activeSelf() == mark.empty()) m_WonBadge->SetActive(!mark.empty());
}
#pragma GCC diagnostic pop
