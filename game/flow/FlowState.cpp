#include "game/flow/FlowState.h"

#include "engine/core/Automation.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"

namespace flow {

void RegisterFlowState() {
    engine::Automation::AddStateSection("flow", [] {
        nlohmann::json j = nlohmann::json::object();
        if (SceneSelector* s = SceneSelector::Instance()) {
            j["sceneToLoad"] = s->m_SceneToLoad;
            j["playerID"] = s->m_PlayerID;
            j["enemyID"] = s->m_EnemyID;
            j["campaignID"] = s->m_CampaignID;
            j["powerUpsAds"] = s->PowerUpsAds;
        }
        if (LoadingDimmer* d = LoadingDimmer::Instance()) {
            j["dimmer"] = {{"fadingIn", d->m_FadingIn}, {"fadingOut", d->m_FadingOut}, {"alpha", d->DimmerAlpha()},
                           {"blocksInput", d->BlocksInput()}};
        }
        return j;
    });
}

}  // namespace flow
