#include "game/foundation/AnalyticsSystem.h"

#include <filesystem>

#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/analytics/AnalyticsFactory.h"
#include "services/analytics/AnalyticsService.h"

namespace Zanel::Enums {

std::string_view ToString(eAnalyticsEvent e) {
    switch (e) {
        case eAnalyticsEvent::Select_Character: return "Select_Character";
        case eAnalyticsEvent::Select_Lumbo: return "Select_Lumbo";
        case eAnalyticsEvent::Select_Kesto: return "Select_Kesto";
        case eAnalyticsEvent::FT_Match3: return "FT_Match3";
        case eAnalyticsEvent::Select_World: return "Select_World";
        case eAnalyticsEvent::FT_Completed_World: return "FT_Completed_World";
        case eAnalyticsEvent::Completed_World: return "Completed_World";
        case eAnalyticsEvent::FT_Completed_Round: return "FT_Completed_Round";
        case eAnalyticsEvent::Completed_Round: return "Completed_Round";
        case eAnalyticsEvent::Purchase_InApp: return "Purchase_InApp";
        case eAnalyticsEvent::MAX: return "MAX";
    }
    return "";
}

std::string_view ToString(eAnalyticsParameter p) {
    switch (p) {
        case eAnalyticsParameter::CharacterID: return "CharacterID";
        case eAnalyticsParameter::WorldID: return "WorldID";
        case eAnalyticsParameter::RoundID: return "RoundID";
        case eAnalyticsParameter::ProductID: return "ProductID";
        case eAnalyticsParameter::MAX: return "MAX";
    }
    return "";
}

}  // namespace Zanel::Enums

namespace Zanel::Analytics {

using Zanel::Enums::eAnalyticsEvent;
using Zanel::Enums::eAnalyticsParameter;
using services::analytics::Parameter;

AnalyticsSystem::AnalyticsSystem() { m_Instance = this; }

AnalyticsSystem::~AnalyticsSystem() {
    if (m_Instance == this) m_Instance = nullptr;
}

void AnalyticsSystem::OnDestroy() {
    if (m_Instance == this) m_Instance = nullptr;
}

void AnalyticsSystem::UseEventLogIn(const std::string& dataDir) {
    // The configuration may send events to the hosted endpoint instead of the log.
    m_Service = services::analytics::CreateAnalyticsService(engine::Config::Root(), dataDir);
}

void AnalyticsSystem::Send(const std::string& name, const std::optional<services::analytics::Parameter>& parameter) {
    if (!m_Service || m_Service->LogEvent(name, parameter)) return;
    if (!m_ReportedFailure) engine::Log::Warning("Analytics: the event log cannot be written; events are dropped");
    m_ReportedFailure = true;
}

std::string AnalyticsSystem::SentName(eAnalyticsEvent e) const {
    std::string name(Zanel::Enums::ToString(e));
    if (DEBUG_ANALYTICS) name += "DEBUG";
    return name;
}

void AnalyticsSystem::LogEvent(eAnalyticsEvent tag) {
    engine::Log::Info("SEND ANALYTIC: " + std::string(Zanel::Enums::ToString(tag)));
    Send(SentName(tag), std::nullopt);
}

void AnalyticsSystem::LogEvent(eAnalyticsEvent eventTag, eAnalyticsParameter paramTag, int paramValue) {
    engine::Log::Info("SEND ANALYTIC: " + std::string(Zanel::Enums::ToString(eventTag)) + "  /// PARAM: " +
                      std::string(Zanel::Enums::ToString(paramTag)) + "  -> " + std::to_string(paramValue));
    Send(SentName(eventTag), Parameter{std::string(Zanel::Enums::ToString(paramTag)), std::int64_t{paramValue}});
}

void AnalyticsSystem::LogEvent(eAnalyticsEvent eventTag, eAnalyticsParameter paramTag, std::string_view paramValue) {
    engine::Log::Info("SEND ANALYTIC: " + std::string(Zanel::Enums::ToString(eventTag)) + "  /// PARAM: " +
                      std::string(Zanel::Enums::ToString(paramTag)) + "  -> " + std::string(paramValue));
    Send(SentName(eventTag), Parameter{std::string(Zanel::Enums::ToString(paramTag)), std::string(paramValue)});
}

std::string AnalyticsSystem::FirstTimeKey(eAnalyticsEvent eventTag, const std::vector<int>& params) {
    const std::string name(Zanel::Enums::ToString(eventTag));
    switch (eventTag) {
        case eAnalyticsEvent::FT_Completed_Round:
            if (params.size() < 2) return {};
            return name + "_W" + std::to_string(params[0]) + "_R" + std::to_string(params[1]);
        case eAnalyticsEvent::FT_Completed_World:
            if (params.empty()) return {};
            return name + "_W" + std::to_string(params[0]);
        case eAnalyticsEvent::FT_Match3:
            return name;
        default:
            return {};
    }
}

bool AnalyticsSystem::TryBurnFirstTimeEventPermission(eAnalyticsEvent eventTag, const std::vector<int>& params) {
    const std::string key = FirstTimeKey(eventTag, params);
    if (key.empty() || engine::PlayerPrefs::GetInt(key, 0) != 0) return false;
    engine::PlayerPrefs::SetInt(key, 1);
    return true;
}

AnalyticsSystem* EnsureAnalytics() {
    if (AnalyticsSystem* a = AnalyticsSystem::Instance()) return a;
    engine::GameObject* go = engine::GameObject::Create("AnalyticsSystem");
    if (!go) return nullptr;
    auto* a = go->AddComponent<AnalyticsSystem>();
    engine::DontDestroyOnLoad(go);
    // The data folder is where the preference store lives; a store held in
    // memory (tests, a folder that could not be used) means no event log.
    const std::filesystem::path store = engine::PlayerPrefs::StorePath();
    if (!store.empty()) a->UseEventLogIn(store.parent_path().string());
    return a;
}

}  // namespace Zanel::Analytics
