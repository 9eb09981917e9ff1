#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "services/backend/DatabaseService.h"

namespace testsupport {

// One implementation under test, with what it needs around it.
class DatabaseHarness {
public:
    virtual ~DatabaseHarness() = default;
    virtual services::backend::DatabaseService& Service() = 0;
    // A second client of the same data (another process's view, where the
    // implementation has one; else the same service).
    virtual services::backend::DatabaseService& OtherClient() { return Service(); }
    // An instance URL on this target: "<server>/<prefix>".
    virtual std::string Url(const std::string& prefix) = 0;
    // Recreates the service as after a restart; false when it keeps nothing.
    virtual bool Restart() { return false; }
    // Waits until writes have reached where other clients see them.
    virtual void Settle() {}
};

struct DatabaseTarget {
    std::string name;
    std::function<std::unique_ptr<DatabaseHarness>()> make;
};

inline void PrintTo(const DatabaseTarget& t, std::ostream* os) { *os << t.name; }

inline std::string TargetName(const testing::TestParamInfo<DatabaseTarget>& info) { return info.param.name; }

}  // namespace testsupport
