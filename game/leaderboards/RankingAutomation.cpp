#include "game/leaderboards/RankingAutomation.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/hud/HudAutomation.h"
#include "game/leaderboards/RankingController.h"
#include "game/leaderboards/RankingElement.h"
#include "game/leaderboards/RankingUIController.h"

namespace {

RankingAutomation* g_Panel = nullptr;

const char* PictureName(RankingElement::PictureState s) {
    switch (s) {
        case RankingElement::PictureState::Default: return "default";
        case RankingElement::PictureState::Downloaded: return "downloaded";
        default: return "hidden";
    }
}

std::string NameOf(const RankingElement* row) {
    return row && !row->m_Name_Text.empty() && row->m_Name_Text.front() ? row->m_Name_Text.front()->text : "";
}
std::string ScoreOf(const RankingElement* row) { return row && row->m_Score_Text ? row->m_Score_Text->text : ""; }

nlohmann::json PathIfPressable(const engine::ui::Button* b) {
    return HudAutomation::Pressable(b) ? nlohmann::json(HudAutomation::PathOf(b)) : nlohmann::json(nullptr);
}

nlohmann::json RankingState() {
    if (!g_Panel || !g_Panel->m_Controller || !g_Panel->m_View) return nullptr;
    const RankingController* c = g_Panel->m_Controller;
    const RankingUIController* v = g_Panel->m_View;
    nlohmann::json rows = nlohmann::json::array();
    for (const RankingElement* row : v->rankingElements)
        rows.push_back({{"name", NameOf(row)},
                        {"score", ScoreOf(row)},
                        {"picture", row ? PictureName(row->pictureState()) : "hidden"}});
    nlohmann::json paths = nlohmann::json::object();
    for (size_t i = 0; i < g_Panel->m_Tabs.size(); ++i) paths["tab" + std::to_string(i)] = PathIfPressable(g_Panel->m_Tabs[i]);
    for (size_t i = 0; i < g_Panel->m_Worlds.size(); ++i)
        paths["world" + std::to_string(i)] = PathIfPressable(g_Panel->m_Worlds[i]);
    paths["close"] = PathIfPressable(g_Panel->m_Close);
    return {{"open", c->gameObject()->activeInHierarchy()},
            {"playerID", c->m_PlayerID},
            {"campaignID", c->m_CampaignID},
            {"loading", c->m_LoadingData},
            {"rows", rows},
            {"own", {{"name", NameOf(v->userRegistry)}, {"score", ScoreOf(v->userRegistry)}}},
            {"supportID", v->m_Txt_UserID ? v->m_Txt_UserID->text : ""},
            {"reads", c->m_Reads},
            {"paths", paths}};
}

}  // namespace

void RankingAutomation::Awake() {
    if (g_Panel) return;
    g_Panel = this;
    m_Registered = true;
    engine::Automation::AddStateSection("ranking", RankingState);
}

void RankingAutomation::OnDestroy() {
    if (!m_Registered) return;
    engine::Automation::RemoveStateSection("ranking");
    g_Panel = nullptr;
    m_Registered = false;
}
