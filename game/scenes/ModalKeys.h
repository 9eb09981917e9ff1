#pragma once

// The keys on the dialogs that live across scenes (the test account's
// log-in, the sandbox store's purchase): Enter confirms, Escape cancels.
// Each answers whether such a dialog was open and took the key.
namespace scenes::modalkeys {
bool Confirm();
bool Cancel();
}  // namespace scenes::modalkeys
