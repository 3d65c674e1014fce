#include "app/LandWays.h"

#include <deque>

namespace {

constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Breadth first from END over its continent, each cell reached noting the
// cell it was reached from, until START is taken off the queue (a START of
// -1 walks the whole continent). A cell's note is made when it is first
// reached, so it does not depend on where the walk stops.
void walk(int size, const LandWays::ContinentOf& continentOf, int start, int end, std::vector<int>& toward) {
    toward.assign(static_cast<size_t>(size * size), -1);
    const int continent = continentOf(end / size, end % size);
    std::deque<int> queue{end};
    toward[static_cast<size_t>(end)] = end;
    while (!queue.empty()) {
        const int cell = queue.front();
        queue.pop_front();
        if (cell == start) break;
        for (const auto& step : kSteps) {
            const int x = cell / size + step[0];
            const int z = cell % size + step[1];
            if (x < 0 || z < 0 || x >= size || z >= size) continue;
            const int next = x * size + z;
            if (toward[static_cast<size_t>(next)] >= 0 || continentOf(x, z) != continent) continue;
            toward[static_cast<size_t>(next)] = cell;
            queue.push_back(next);
        }
    }
}

} // namespace

void LandWays::Clear() {
    size_ = 0;
    end_ = -1;
    toward_.clear();
}

int LandWays::NextStep(int size, const ContinentOf& continent, int start, int end) {
    if (size != size_ || end != end_) {
        walk(size, continent, -1, end, toward_);
        size_ = size;
        end_ = end;
    }
    return toward_[static_cast<size_t>(start)];
}

int LandWays::SearchStep(int size, const ContinentOf& continent, int start, int end) {
    std::vector<int> toward;
    walk(size, continent, start, end, toward);
    return toward[static_cast<size_t>(start)];
}
