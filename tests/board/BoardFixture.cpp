#include "tests/board/BoardFixture.h"

#include "engine/physics/Rigidbody2D.h"

namespace boardtest {

bool BoardFixture::Resting() const {
    for (const MatchThreeElement* e : grid->m_Match3Pool)
        if (e->ValidElement() && !e->m_Rigidbody2D->IsSleeping()) return false;
    return true;
}

}  // namespace boardtest
