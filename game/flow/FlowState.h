#pragma once

namespace flow {
// Adds the `flow` section (scene selector and fades) to the driver's state.
void RegisterFlowState();
}  // namespace flow
