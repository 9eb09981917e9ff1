#pragma once

// The keys on the dialogs over every scene layer: Enter confirms the test
// account's log-in (a form), Escape cancels it or the sandbox store's
// purchase, or closes the store notice. Each answers whether such a dialog
// was open and took the key.
namespace scenes::modalkeys {
bool Confirm();
bool Cancel();
}  // namespace scenes::modalkeys
