#pragma once
#include "game/leaderboards/UserRegistry.h"

// Orders entries by score alone, lowest first.
struct UserRegistryComparer {
    static int Compare(const UserRegistry& x, const UserRegistry& y) {
        return x.m_Score < y.m_Score ? -1 : (x.m_Score > y.m_Score ? 1 : 0);
    }
    // The strict weak order std::sort takes.
    bool operator()(const UserRegistry& x, const UserRegistry& y) const { return Compare(x, y) < 0; }
};
