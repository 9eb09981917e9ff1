#include "game/scenes/ModalKeys.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/accounts/SandboxSocialService.h"
#include "game/store/SandboxPurchaseService.h"

namespace scenes::modalkeys {
namespace {

// Looked up only when a key is pressed: the dialogs are made on first use.
template <class Dialog>
Dialog* OpenDialog() {
    for (Dialog* d : engine::FindObjectsOfType<Dialog>(true))
        if (!d->IsDestroyed() && d->IsOpen()) return d;
    return nullptr;
}

}  // namespace

bool Confirm() {
    // Only the form: a purchase is never confirmed by a stray Enter.
    auto* d = OpenDialog<SocialAccountDialog>();
    if (d) d->Confirm();
    return d != nullptr;
}

bool Cancel() {
    if (auto* d = OpenDialog<SocialAccountDialog>()) {
        d->Cancel();
        return true;
    }
    if (auto* d = OpenDialog<PurchaseConfirmDialog>()) {
        d->Cancel();
        return true;
    }
    return false;
}

}  // namespace scenes::modalkeys
