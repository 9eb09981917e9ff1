/*
 * Builds an instance without a store the first time a canonical URL is asked for and returns that
 * same shared object afterwards; a URL with no canonical form gives null.
 */
#include "services/backend/MemoryDatabaseService.h"

#include "services/backend/InstanceUrl.h"
#include "services/backend/TreeDatabaseInstance.h"

namespace services::backend {

std::shared_ptr<DatabaseInstance> MemoryDatabaseService::Instance(const std::string& url) {
    const std::string canonical = CanonicalInstanceUrl(url);
    if (canonical.empty()) return nullptr;
    std::lock_guard lock(m_Mutex);
    auto& slot = m_Instances[canonical];
    if (!slot) slot = std::make_shared<TreeDatabaseInstance>(canonical);
    return slot;
}

}  // namespace services::backend
