#include "game/flow/FlowState.h"

#include "engine/core/Automation.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"

namespace flow {

void RegisterFlowState() {
    // A key holds an int or a string; read as the other type it yields the
    // default, which tells the two apart.
    engine::Automation::AddStateSection("prefs", [] {
        nlohmann::json j = nlohmann::json::object();
        for (const std::string& key : engine::PlayerPrefs::Keys()) {
            std::string text = engine::PlayerPrefs::GetString(key, "\x01");
            if (text != "\x01") j[key] = text;
            else j[key] = engine::PlayerPrefs::GetInt(key);
        }
        return j;
    });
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
