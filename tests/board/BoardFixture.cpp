#include "tests/board/BoardFixture.h"

#include "engine/physics/Rigidbody2D.h"

namespace boardtest {

bool BoardFixture::Resting() const {
    for (const MatchThreeElement* e : grid->m_Match3Pool)
        if (e->ValidElement() && !e->m_Rigidbody2D->IsSleeping() && e->m_Rigidbody2D->velocity().magnitude() > 0.01f)
            return false;
    return true;
}

}  // namespace boardtest
