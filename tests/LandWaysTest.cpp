// The autoplayer's ways over a continent's land: kept answers against fresh searches.

#include "app/LandWays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A square of digits, x down the rows, z along them: 0 is the sea.
struct Grid {
    int size;
    std::vector<int> cells;
    explicit Grid(const std::vector<std::string>& rows) : size(static_cast<int>(rows.size())) {
        for (const std::string& row : rows)
            for (char c : row)
                cells.push_back(c - '0');
    }
    Grid(int n, std::vector<int> c) : size(n), cells(std::move(c)) {}
    LandWays::ContinentOf continent() const {
        return [this](int x, int z) { return cells[static_cast<size_t>(x * size + z)]; };
    }
    int cell(int x, int z) const { return x * size + z; }
};

// A bay between: the way from one arm to the other goes round its head.
TEST(LandWaysTest, NextStepLeadsRoundTheSeaOverTheGoalsLand) {
    const Grid bay({"11111", //
                    "10001", //
                    "10001", //
                    "10001", //
                    "10201"});
    LandWays ways;
    const auto continent = bay.continent();
    struct Case {
        int fromX, fromZ, toX, toZ, stepX, stepZ;
    } cases[] = {
        {4, 0, 4, 4, 3, 0}, // up the left arm
        {0, 2, 4, 4, 0, 3}, // along the head toward the right arm
        {4, 4, 0, 4, 3, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ways.NextStep(bay.size, continent, bay.cell(c.fromX, c.fromZ), bay.cell(c.toX, c.toZ)),
                  bay.cell(c.stepX, c.stepZ))
            << c.fromX << "," << c.fromZ << " to " << c.toX << "," << c.toZ;
    // Another continent's land, or the sea, is never on the way: no step.
    EXPECT_EQ(ways.NextStep(bay.size, continent, bay.cell(4, 2), bay.cell(4, 4)), -1);
    EXPECT_EQ(ways.NextStep(bay.size, continent, bay.cell(1, 1), bay.cell(4, 4)), -1);
}

// Random lands of two continents and the sea, goals asked in runs and
// switched, and the world cleared and reshaped between rounds: every kept
// answer is the one a fresh search gives.
TEST(LandWaysTest, KeptAnswersAreTheFreshSearchesOnRandomLand) {
    std::mt19937 random(14);
    LandWays ways;
    int end = 0;
    for (int world = 0; world < 60; ++world) {
        // Worlds in pairs of one size, the second asked first after the goal the first was left at.
        const int n = 2 + (world / 2) % 11;
        std::vector<int> cells(static_cast<size_t>(n * n));
        for (int& c : cells)
            c = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? 0
                                                                      : 1 + static_cast<int>(random() % 2);
        const Grid grid(n, cells);
        const auto continent = grid.continent();
        ways.Clear();
        if (std::all_of(cells.begin(), cells.end(), [](int c) { return c == 0; })) continue;
        std::uniform_int_distribution<int> anyCell(0, n * n - 1);
        for (int goal = 0; goal < 8; ++goal) {
            if (goal > 0 || world % 2 == 0) end = anyCell(random);
            while (cells[static_cast<size_t>(end)] == 0)
                end = (end + 1) % (n * n);
            for (int ask = 0; ask < 10; ++ask) {
                const int start = anyCell(random);
                if (cells[static_cast<size_t>(start)] != cells[static_cast<size_t>(end)]) continue;
                ASSERT_EQ(ways.NextStep(n, continent, start, end),
                          LandWays::SearchStep(n, continent, start, end))
                    << "world " << world << ": " << start << " to " << end;
            }
        }
    }
}

} // namespace
