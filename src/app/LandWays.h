#pragma once
// The autoplayer's ways over a continent's land: from any cell, the next
// cell on the fewest steps (up, down, left, right) over the goal's continent
// to a goal cell. Continents do not change while a world lasts, so the walk
// out of a goal is made once and kept for every start that asks after it.

#include <functional>
#include <vector>

class LandWays {
public:
    // A cell's continent; cells are numbered x * size + z.
    using ContinentOf = std::function<int(int x, int z)>;

    // A new world: nothing kept.
    void Clear();
    // The cell to step onto from START on the way to END over END's
    // continent in a SIZE x SIZE grid; -1 where its land does not join them.
    int NextStep(int size, const ContinentOf& continent, int start, int end);
    // The same, searched afresh on every call: the answer NextStep keeps.
    static int SearchStep(int size, const ContinentOf& continent, int start, int end);

private:
    int size_ = 0;
    int end_ = -1;
    std::vector<int> toward_; // by cell: the cell it was reached from, -1 if never
};
