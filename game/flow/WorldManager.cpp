#include "game/flow/WorldManager.h"

WorldManager::WorldManager() { _instance = this; }

WorldManager::~WorldManager() {
    if (_instance == this) _instance = nullptr;
}

void WorldManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void WorldManager::LoadLevel(int) {}
