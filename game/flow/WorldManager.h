#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// The levels of a world as editor tables. The game keeps no behaviour here:
// loading a level is the match scene's job.
class WorldManager : public engine::Component {
public:
    static WorldManager* Instance() { return _instance; }
    WorldManager();
    ~WorldManager() override;
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

    void LoadLevel(int idx);

    static inline WorldManager* _instance = nullptr;
    std::vector<std::string> m_Levels;
};
