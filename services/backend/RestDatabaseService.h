#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "services/backend/DatabaseService.h"
#include "services/backend/RestDatabaseSettings.h"

namespace services::backend {

class AuthService;
class RestConnection;

// The hosted realtime database over REST. Requests carry auth=<ID token>
// from `auth` (which must outlive this service) while a user is signed in.
class RestDatabaseService : public DatabaseService {
public:
    RestDatabaseService(RestDatabaseSettings settings, AuthService* auth);
    ~RestDatabaseService() override;

    std::shared_ptr<DatabaseInstance> Instance(const std::string& url) override;

    // Waits until every queued write is acknowledged or rejected (tests, exit).
    bool WaitUntilSent(std::chrono::milliseconds timeout);
    // Ends a retry wait now instead of at its time.
    void RetryNow();
    std::size_t QueuedWrites() const;
    std::size_t RejectedWrites() const;

private:
    std::shared_ptr<RestConnection> m_Connection;
    std::mutex m_Mutex;
    std::map<std::string, std::shared_ptr<DatabaseInstance>> m_Instances;
};

}  // namespace services::backend
