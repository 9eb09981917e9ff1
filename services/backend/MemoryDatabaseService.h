#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "services/backend/DatabaseService.h"

namespace services::backend {

// Instances kept in memory only, for tests. Same rules as the local store.
class MemoryDatabaseService : public DatabaseService {
public:
    std::shared_ptr<DatabaseInstance> Instance(const std::string& url) override;

private:
    std::mutex m_Mutex;
    std::map<std::string, std::shared_ptr<DatabaseInstance>> m_Instances;
};

}  // namespace services::backend
