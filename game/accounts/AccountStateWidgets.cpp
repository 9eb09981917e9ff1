#include "game/accounts/AccountStateWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/accounts/AuthSystem.h"

namespace Zanel::Auth {

void AuthValidation::Reload() {
    auto* label = gameObject()->GetComponent<engine::ui::Text>();
    AuthSystem* a = AuthSystem::Instance();
    if (label && a) label->text = a->DebugData();
}

void ActivateWithFacebook::Start() {
    AuthSystem* a = AuthSystem::Instance();
    if (m_BtnComponent) m_BtnComponent->interactable = a && a->IsFBLoggedIn();
}

void ActivateWithFirabase::Start() {
    AuthSystem* a = AuthSystem::Instance();
    if (m_BtnComponent) m_BtnComponent->interactable = a && a->IsFirebaseLoggedIn();
}

}  // namespace Zanel::Auth
