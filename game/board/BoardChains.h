#pragma once
#include <vector>

class ElementGrid;

// The chains a player could draw on the settled board: runs of three or more
// normal elements of one colour, each touching the one before (diagonals
// included), read from the elements' map cells. Powerups are left out, so a
// board whose only chains need one counts as having none.
class BoardChains {
public:
    // Takes the board's valid elements by cell; the scratch keeps its capacity.
    void Read(const ElementGrid& grid);
    // Some chain of three has a colour other than `rival` (-1: any colour).
    bool HasChain(int rival) const;
    // The longest chain of a colour other than `rival`, at most `maxLength`
    // long; of equal ones, `preferred`'s. Pool indices in chain order, empty
    // when there is none.
    void Best(int rival, int preferred, int maxLength, std::vector<int>& out);

private:
    int CellAt(int x, int y) const;
    void Grow(int length, int colour, int maxLength);

    int m_Columns = 0;
    int m_Rows = 0;
    std::vector<int> m_Pool;    // pool index per cell (x * rows + y), -1 for none
    std::vector<int> m_Colour;  // colour per cell, -1 for none or a powerup
    // Search scratch.
    std::vector<int> m_Path;
    std::vector<int> m_BestPath;
    std::vector<char> m_InPath;
    int m_BestColour = -1;
    int m_Preferred = -1;
    int m_Budget = 0;
};
