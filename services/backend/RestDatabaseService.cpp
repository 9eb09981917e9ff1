#include "services/backend/RestDatabaseService.h"

#include "services/backend/InstanceUrl.h"
#include "services/backend/RestConnection.h"
#include "services/backend/RestDatabaseInstance.h"

namespace services::backend {

RestDatabaseService::RestDatabaseService(RestDatabaseSettings settings, AuthService* auth)
    : m_Connection(std::make_shared<RestConnection>(std::move(settings), auth)) {}

RestDatabaseService::~RestDatabaseService() {
    m_Connection->Cancel();
    std::lock_guard lock(m_Mutex);
    for (auto& [url, instance] : m_Instances) instance->Flush(std::chrono::seconds(30));
    m_Connection->Detach();
}

std::shared_ptr<DatabaseInstance> RestDatabaseService::Instance(const std::string& url) {
    const std::string canonical = CanonicalInstanceUrl(url);
    if (canonical.empty()) return nullptr;
    std::lock_guard lock(m_Mutex);
    auto& slot = m_Instances[canonical];
    if (!slot) slot = std::make_shared<RestDatabaseInstance>(canonical, m_Connection);
    return slot;
}

bool RestDatabaseService::WaitUntilSent(std::chrono::milliseconds timeout) { return m_Connection->WaitUntilSent(timeout); }
void RestDatabaseService::RetryNow() { m_Connection->RetryNow(); }
std::size_t RestDatabaseService::QueuedWrites() const { return m_Connection->Queue().Size(); }
std::size_t RestDatabaseService::RejectedWrites() const { return m_Connection->Queue().RejectedCount(); }

}  // namespace services::backend
