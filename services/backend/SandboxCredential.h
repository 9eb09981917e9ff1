#pragma once
#include <string>

#include "services/backend/AuthService.h"

namespace services::backend {

// How the local auth service reads a provider credential, since nobody can
// verify it offline. The game's sandbox social service hands out the access
// token "sandbox:<provider user id>:<first name>" (the name may be empty and
// may contain ':'). An id token is an unsigned JSON object
// {"sub": "<provider user id>", "name": "..."} given as is, or as the middle
// part of an unsigned JWT ("<header>.<base64url payload>.<signature>"), the
// same tokens the hosted service's emulator takes.
struct SandboxIdentity {
    std::string providerUserId;
    std::string name;
};

// False when the credential follows neither form (no provider user id).
bool ReadSandboxCredential(const AuthCredential& credential, SandboxIdentity& out);

}  // namespace services::backend
