#pragma once

namespace engine {
struct Scene;
}

namespace scenes {
// "CampaignScreen": the world map of the chosen character (see CampaignManager).
void BuildCampaignScene(const engine::Scene& scene);
}  // namespace scenes
