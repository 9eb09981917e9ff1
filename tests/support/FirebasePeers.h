#pragma once
#include <filesystem>
#include <string>

#include "tests/support/PeerProcess.h"

namespace testsupport {

// The hosted service's auth emulator (firebase-tools) in `dir`, every port
// of it chosen here: another emulator (another test binary's) may run at the
// same time, and both would want the default hub. Returns its
// http://127.0.0.1:PORT, or "" with the reason in `error`.
std::string StartAuthEmulator(PeerProcess& process, const std::filesystem::path& dir, std::string& error);
// firebase-server in `dir`: its http://127.0.0.1:PORT, or "" with the reason in `error`.
std::string StartDatabaseServer(PeerProcess& process, const std::filesystem::path& dir, std::string& error);

}  // namespace testsupport
