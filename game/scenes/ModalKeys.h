#pragma once

// The keys on the dialogs that live across scenes: Enter confirms the test
// account's log-in (a form), Escape cancels it or the sandbox store's
// purchase. Each answers whether such a dialog was open and took the key.
namespace scenes::modalkeys {
bool Confirm();
bool Cancel();
}  // namespace scenes::modalkeys
