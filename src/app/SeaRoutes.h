#pragma once
// The autoplayer's map of the sea crossings between continents: which
// crossings leave each continent, and which continent to cross to next on the
// way to another. A world's crossings do not change while it lasts, so each
// way is searched once and then kept.

#include <cstddef>
#include <utility>
#include <vector>

class SeaRoutes {
public:
    // A new world: no crossings yet.
    void Clear();
    // A crossing from continent FROM to continent TO; crossings are numbered in the order added.
    void Add(int from, int to);
    size_t size() const { return crossings_.size(); }
    // The numbers of the crossings off continent FROM, in the order added.
    const std::vector<size_t>& From(int from) const;
    // The first continent on the fewest crossings from FROM to TO, over the
    // continents numbered below COUNT; TO when no way is known.
    int NextHop(int count, int from, int to) const;
    // The same, searched afresh on every call: the answer NextHop keeps.
    int SearchHop(int count, int from, int to) const;

private:
    std::vector<std::pair<int, int>> crossings_; // from, to
    std::vector<std::vector<size_t>> from_;      // by continent
    mutable int count_ = 0;
    mutable std::vector<int> hops_; // by from * count_ + to; -1 until searched
};
