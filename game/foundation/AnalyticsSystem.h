#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/foundation/AnalyticsEnums.h"
#include "services/analytics/AnalyticsService.h"

namespace Zanel::Analytics {

// The one place gameplay events are reported. Events go to the analytics
// service (by default the embedded JSON-lines log in the data folder); the
// first-time variants are sent once per installation, their permission kept
// in the preference store.
class AnalyticsSystem : public engine::Component {
public:
    static AnalyticsSystem* Instance() { return m_Instance; }

    AnalyticsSystem();
    ~AnalyticsSystem() override;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    void LogEvent(Zanel::Enums::eAnalyticsEvent tag);
    void LogEvent(Zanel::Enums::eAnalyticsEvent eventTag, Zanel::Enums::eAnalyticsParameter paramTag, int paramValue);
    void LogEvent(Zanel::Enums::eAnalyticsEvent eventTag, Zanel::Enums::eAnalyticsParameter paramTag,
                  std::string_view paramValue);
    bool TryBurnFirstTimeEventPermission(Zanel::Enums::eAnalyticsEvent eventTag, const std::vector<int>& params);

    // The permission key of a first-time event; empty for other events or
    // missing parameters.
    static std::string FirstTimeKey(Zanel::Enums::eAnalyticsEvent eventTag, const std::vector<int>& params);

    // Replaces where events go (nullptr: nowhere).
    void SetService(std::shared_ptr<services::analytics::AnalyticsService> service) { m_Service = std::move(service); }
    // The embedded service writing to `dataDir`/analytics.jsonl.
    void UseEventLogIn(const std::string& dataDir);
    services::analytics::AnalyticsService* service() const { return m_Service.get(); }

    static inline AnalyticsSystem* m_Instance = nullptr;
    bool DEBUG_ANALYTICS = false;

private:
    std::string SentName(Zanel::Enums::eAnalyticsEvent e) const;
    void Send(const std::string& name, const std::optional<services::analytics::Parameter>& parameter);
    bool m_ReportedFailure = false;
    std::shared_ptr<services::analytics::AnalyticsService> m_Service;
};

// The persistent instance, made on first use (it survives scene loads) with
// the embedded service writing to the data folder of the preference store.
AnalyticsSystem* EnsureAnalytics();

}  // namespace Zanel::Analytics
