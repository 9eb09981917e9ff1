#pragma once
#include <optional>

#include "game/accounts/FirebaseAuthController.h"

namespace Zanel::Auth {

// What Apple and Facebook do alike once they hold a credential.
namespace ProviderSignIn {

// A migrating account retires the ID it had; any other sign-in starts the
// backend first. Returns the backend controller, or null when there is none.
FirebaseAuthController* Prepare();

// The backend's answer as the controller's own events.
void Report(const std::optional<services::backend::AuthUser>& user, AuthDelegates::AuthCallback& complete,
            AuthDelegates::AuthCallback& failed);

}  // namespace ProviderSignIn
}  // namespace Zanel::Auth
