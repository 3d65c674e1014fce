/*
 * Keeps the crossings in one list, with their numbers grouped by starting continent, and answers
 * which continent comes next on a way. NextHop fills a table from SearchHop as ways are asked for,
 * and a new crossing empties it.
 */
#include "app/SeaRoutes.h"

#include <algorithm>
#include <deque>

void SeaRoutes::Clear() {
    crossings_.clear();
    from_.clear();
    hops_.clear();
}

void SeaRoutes::Add(int from, int to) {
    if (from < 0) return;
    if (static_cast<size_t>(from) >= from_.size()) from_.resize(static_cast<size_t>(from) + 1);
    from_[static_cast<size_t>(from)].push_back(crossings_.size());
    crossings_.emplace_back(from, to);
    // A new crossing may open shorter ways.
    hops_.clear();
}

const std::vector<size_t>& SeaRoutes::From(int from) const {
    static const std::vector<size_t> kNone;
    return from >= 0 && static_cast<size_t>(from) < from_.size() ? from_[static_cast<size_t>(from)] : kNone;
}

int SeaRoutes::NextHop(int count, int from, int to) const {
    const int n = std::max(count, 1);
    if (from < 0 || to < 0 || from >= n || to >= n) return SearchHop(count, from, to);
    const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(n);
    // The place of a pair depends on n, so another count starts the table afresh; with n at 4,
    // from 1 to 3 is entry 7.
    if (n != count_ || hops_.size() != cells) {
        count_ = n;
        hops_.assign(cells, -1);
    }
    int& hop = hops_[static_cast<size_t>(from * n + to)];
    if (hop < 0) hop = SearchHop(count, from, to);
    return hop;
}

// Breadth first over the crossings in the order they were found, so that of
// equally short ways the one found first is taken.
int SeaRoutes::SearchHop(int count, int from, int to) const {
    const int n = std::max(count, 1);
    std::vector<int> previous(static_cast<size_t>(n), -1);
    std::deque<int> queue{from};
    // The start is its own predecessor, which marks it as visited.
    previous[static_cast<size_t>(from)] = from;
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        if (c == to) break;
        for (const auto& [x, y] : crossings_)
            if (x == c && y < n && previous[static_cast<size_t>(y)] < 0) {
                previous[static_cast<size_t>(y)] = c;
                queue.push_back(y);
            }
    }
    if (previous[static_cast<size_t>(to)] < 0) return to;
    int hop = to;
    // Walks back from the goal: over crossings 1 to 2 and 2 to 3, the way from 1 to 3 steps from 3
    // to 2 and returns 2.
    while (previous[static_cast<size_t>(hop)] != from)
        hop = previous[static_cast<size_t>(hop)];
    return hop;
}
