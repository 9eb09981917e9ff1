#include "engine/storage/StoreHealth.h"

#include <atomic>
#include <mutex>
#include <set>

namespace engine {
namespace {

struct State {
    std::atomic<std::uint64_t> reports{0};
    std::mutex mutex;
    bool unsaved = false;
    bool unsavedTaken = false;
    std::set<std::string, std::less<>> unsavedFiles;
    std::set<std::string, std::less<>> replaced;
    std::set<std::string, std::less<>> replacedTaken;
};

// Never destroyed: stores may report from other static destructors.
State& S() {
    static State* state = new State;
    return *state;
}

}  // namespace

void StoreHealth::ReportUnsaved(const std::filesystem::path& file) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.unsaved = true;
    s.unsavedFiles.insert(file.filename().string());
    s.reports.fetch_add(1, std::memory_order_release);
}

std::uint64_t StoreHealth::Reports() { return S().reports.load(std::memory_order_acquire); }

bool StoreHealth::SavingFailed(std::string_view fileName) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.unsavedFiles.contains(fileName);
}

void StoreHealth::ReportReplaced(const std::filesystem::path& file) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.replaced.insert(file.filename().string());
    s.reports.fetch_add(1, std::memory_order_release);
}

bool StoreHealth::TakeUnsavedNotice() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.unsaved || s.unsavedTaken) return false;
    s.unsavedTaken = true;
    return true;
}

bool StoreHealth::TakeReplacedNotice(std::string_view fileName) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.replaced.contains(fileName) || s.replacedTaken.contains(fileName)) return false;
    s.replacedTaken.emplace(fileName);
    return true;
}

bool StoreHealth::WasReplaced(std::string_view fileName) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.replaced.contains(fileName);
}

void StoreHealth::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.unsaved = s.unsavedTaken = false;
    s.unsavedFiles.clear();
    s.replaced.clear();
    s.replacedTaken.clear();
    s.reports.fetch_add(1, std::memory_order_release);
}

}  // namespace engine
