#include "game/board/BoardChains.h"

#include <cmath>

#include "game/board/ElementGrid.h"
#include "game/board/MatchThreeElement.h"

namespace {
constexpr int kDx[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kDy[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
// Paths tried from one starting cell: a colour region of a 7 x 7 board is
// searched far enough to find its long chains, and a search stays well under
// a millisecond.
constexpr int kSearchBudget = 2000;
}  // namespace

void BoardChains::Read(const ElementGrid& grid) {
    m_Columns = grid.m_GridColumns;
    m_Rows = grid.m_GridRows;
    const size_t cells = static_cast<size_t>(std::max(0, m_Columns * m_Rows));
    m_Pool.assign(cells, -1);
    m_Colour.assign(cells, -1);
    for (size_t i = 0; i < grid.m_Match3Pool.size(); ++i) {
        const MatchThreeElement* e = grid.m_Match3Pool[i];
        if (!e || !e->ValidElement()) continue;
        const int x = static_cast<int>(std::lround(e->GetMapPosX()));
        const int y = static_cast<int>(std::lround(e->GetMapPosY()));
        const int c = CellAt(x, y);
        if (c < 0) continue;
        m_Pool[static_cast<size_t>(c)] = static_cast<int>(i);
        m_Colour[static_cast<size_t>(c)] = e->m_IsPowerup ? -1 : e->m_VisualID;
    }
}

int BoardChains::CellAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Columns || y >= m_Rows) return -1;
    return x * m_Rows + y;
}

// In a region of one colour whose cells touch, any three connected cells
// line up as a chain (a tree of three is a path), so a cell with two
// neighbours of its colour, or with one that has another, is enough.
bool BoardChains::HasChain(int rival) const {
    for (int x = 0; x < m_Columns; ++x)
        for (int y = 0; y < m_Rows; ++y) {
            const int colour = m_Colour[static_cast<size_t>(CellAt(x, y))];
            if (colour < 0 || colour == rival) continue;
            int same = 0;
            for (int k = 0; k < 8; ++k) {
                const int n = CellAt(x + kDx[k], y + kDy[k]);
                if (n >= 0 && m_Colour[static_cast<size_t>(n)] == colour) ++same;
            }
            if (same >= 2) return true;
            if (same == 1) {
                for (int k = 0; k < 8; ++k) {
                    const int nx = x + kDx[k], ny = y + kDy[k];
                    const int n = CellAt(nx, ny);
                    if (n < 0 || m_Colour[static_cast<size_t>(n)] != colour) continue;
                    for (int j = 0; j < 8; ++j) {
                        const int m = CellAt(nx + kDx[j], ny + kDy[j]);
                        if (m >= 0 && m != CellAt(x, y) && m_Colour[static_cast<size_t>(m)] == colour) return true;
                    }
                }
            }
        }
    return false;
}

void BoardChains::Best(int rival, int preferred, int maxLength, std::vector<int>& out) {
    out.clear();
    const size_t cells = m_Colour.size();
    m_InPath.assign(cells, 0);
    m_Path.clear();
    m_BestPath.clear();
    m_Path.reserve(static_cast<size_t>(maxLength));
    m_BestPath.reserve(static_cast<size_t>(maxLength));
    m_BestColour = -1;
    m_Preferred = preferred;
    for (size_t c = 0; c < cells; ++c) {
        const int colour = m_Colour[c];
        if (colour < 0 || colour == rival) continue;
        m_Budget = kSearchBudget;
        m_Path.assign(1, static_cast<int>(c));
        m_InPath[c] = 1;
        Grow(1, colour, maxLength);
        m_InPath[c] = 0;
    }
    if (m_BestPath.size() < 3) return;
    for (int c : m_BestPath) out.push_back(m_Pool[static_cast<size_t>(c)]);
}

// Depth first from the path's end; the deepest path found so far is kept.
void BoardChains::Grow(int length, int colour, int maxLength) {
    if (--m_Budget < 0) return;
    if (length >= 3) {
        const bool longer = static_cast<size_t>(length) > m_BestPath.size();
        const bool preferredTie = static_cast<size_t>(length) == m_BestPath.size() && colour == m_Preferred &&
                                  m_BestColour != m_Preferred;
        if (longer || preferredTie) {
            m_BestPath = m_Path;
            m_BestColour = colour;
        }
    }
    if (length >= maxLength) return;
    const int at = m_Path.back();
    const int x = at / m_Rows, y = at % m_Rows;
    for (int k = 0; k < 8; ++k) {
        const int n = CellAt(x + kDx[k], y + kDy[k]);
        if (n < 0 || m_InPath[static_cast<size_t>(n)] || m_Colour[static_cast<size_t>(n)] != colour) continue;
        m_InPath[static_cast<size_t>(n)] = 1;
        m_Path.push_back(n);
        Grow(length + 1, colour, maxLength);
        m_Path.pop_back();
        m_InPath[static_cast<size_t>(n)] = 0;
        if (m_Budget < 0) return;
    }
}
