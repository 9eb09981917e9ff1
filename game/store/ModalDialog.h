#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

// What the sandbox store's and social sign-in's dialogs build alike.
namespace storeui {

// A canvas drawn at `sortingOrder` and kept across scene loads, with a dim
// backdrop that takes every press meant for what lies below.
engine::GameObject* ModalCanvas(const std::string& name, int sortingOrder);

// Points the buttons at the dialog's Confirm() and Cancel() and keeps their
// objects in it.
template <class Dialog>
void BindConfirmCancel(Dialog* dialog, engine::ui::Button* confirm, engine::ui::Button* cancel) {
    confirm->onClick.Add([dialog] { dialog->Confirm(); });
    cancel->onClick.Add([dialog] { dialog->Cancel(); });
    dialog->m_Confirm = confirm->gameObject();
    dialog->m_Cancel = cancel->gameObject();
}

}  // namespace storeui
