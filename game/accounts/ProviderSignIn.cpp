/*
 * Holds the steps before and after a provider's credential is used: Prepare readies the backend
 * controller, and Report turns the resulting user, or its absence, into one of two events.
 */
#include "game/accounts/ProviderSignIn.h"

#include "game/accounts/AuthSystem.h"

namespace Zanel::Auth::ProviderSignIn {

FirebaseAuthController* Prepare() {
    FirebaseAuthController* firebase = FirebaseAuthController::Instance();
    AuthSystem* system = AuthSystem::Instance();
    // A migration being resumed fails this test and takes the initializing branch, so no ID is
    // retired then.
    if (system && system->m_MigratingAccount && !system->IsResumingMigration()) {
        if (firebase) {
            auto current = firebase->CurUser();
            system->DeprecatedID(current ? current->uid : "");
        }
    } else if (firebase) {
        firebase->InitializeFirebase();
    }
    return firebase;
}

void Report(const std::optional<services::backend::AuthUser>& user, AuthDelegates::AuthCallback& complete,
            AuthDelegates::AuthCallback& failed) {
    if (user) {
        if (complete.HasSubscribers()) complete.Invoke();
    } else if (failed.HasSubscribers()) {
        failed.Invoke();
    }
}

}  // namespace Zanel::Auth::ProviderSignIn
