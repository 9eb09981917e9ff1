#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Holds a data folder for one process: a second process asking for the same
// folder is refused. The operating system drops the lock when the holder
// ends, however it ends, so a crash never leaves the folder held.
class DataDirLock {
public:
    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // False with a reason when another process holds `dir` or the lock file
    // `fileName` inside it cannot be made.
    bool Acquire(const std::filesystem::path& dir, const std::string& fileName, std::string& error);
    void Release();
    bool held() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

}  // namespace engine
