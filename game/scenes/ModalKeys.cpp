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

template <class Fn>
bool OnOpen(Fn fn) {
    if (auto* d = OpenDialog<SocialAccountDialog>()) {
        fn(d);
        return true;
    }
    if (auto* d = OpenDialog<PurchaseConfirmDialog>()) {
        fn(d);
        return true;
    }
    return false;
}

}  // namespace

bool Confirm() {
    return OnOpen([](auto* d) { d->Confirm(); });
}

bool Cancel() {
    return OnOpen([](auto* d) { d->Cancel(); });
}

}  // namespace scenes::modalkeys
