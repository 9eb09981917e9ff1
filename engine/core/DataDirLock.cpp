#include "engine/core/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataDirLock::~DataDirLock() { Release(); }

bool DataDirLock::Acquire(const std::filesystem::path& dir, const std::string& fileName, std::string& error) {
    Release();
    const std::filesystem::path file = dir / fileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        error = err == EWOULDBLOCK ? "the data folder " + dir.string() + " is already in use by another running copy"
                                   : "cannot lock " + file.string() + ": " + std::strerror(err);
        return false;
    }
    m_Fd = fd;
    return true;
}

void DataDirLock::Release() {
    if (m_Fd < 0) return;
    ::flock(m_Fd, LOCK_UN);
    ::close(m_Fd);
    m_Fd = -1;
}

}  // namespace engine
