// The autoplayer's ways over the sea: kept answers against fresh searches.

#include "app/SeaRoutes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Continents 1 and 2 face each other, 2 reaches 3 and 4, 3 reaches 5; 4 is a
// dead end and 6 an island nobody reaches.
SeaRoutes chain() {
    SeaRoutes routes;
    for (const auto& [from, to] : {std::pair{1, 2}, {2, 1}, {2, 3}, {2, 4}, {3, 5}, {5, 3}, {3, 2}})
        routes.Add(from, to);
    return routes;
}

TEST(SeaRoutesTest, NextHopIsTheFirstCrossingOnTheFewestToTheGoal) {
    const SeaRoutes routes = chain();
    struct Case {
        int from, to, hop;
    } cases[] = {
        {1, 5, 2}, {1, 3, 2}, {1, 2, 2},
        {5, 1, 3}, {3, 1, 2}, {4, 1, 1}, // no way off 4: straight for the goal
        {1, 6, 6},                       // nobody reaches 6
    };
    for (const Case& c : cases)
        EXPECT_EQ(routes.NextHop(7, c.from, c.to), c.hop) << c.from << " to " << c.to;
    EXPECT_EQ(routes.From(2), (std::vector<size_t>{1, 2, 3}));
    EXPECT_TRUE(routes.From(6).empty());
    EXPECT_TRUE(routes.From(0).empty());
}

// Random worlds of crossings, asked in a random order and again, with
// crossings added between the questions: every kept answer is the one a
// fresh search gives.
TEST(SeaRoutesTest, KeptAnswersAreTheFreshSearchesOnRandomCrossings) {
    std::mt19937 random(14);
    for (int world = 0; world < 200; ++world) {
        const int count = std::uniform_int_distribution<int>(2, 9)(random);
        std::uniform_int_distribution<int> continent(1, count - 1);
        SeaRoutes routes;
        for (int round = 0; round < 4; ++round) {
            const int crossings = std::uniform_int_distribution<int>(0, 2 * count)(random);
            for (int i = 0; i < crossings; ++i)
                routes.Add(continent(random), continent(random));
            for (int ask = 0; ask < 3 * count * count; ++ask) {
                const int from = continent(random), to = continent(random);
                ASSERT_EQ(routes.NextHop(count, from, to), routes.SearchHop(count, from, to))
                    << "world " << world << " round " << round << ": " << from << " to " << to;
            }
        }
        // Fewer continents than the crossings name: the far ones count as unknown.
        const int fewer = std::max(2, count - 2);
        for (int from = 1; from < fewer; ++from)
            for (int to = 1; to < fewer; ++to)
                ASSERT_EQ(routes.NextHop(fewer, from, to), routes.SearchHop(fewer, from, to))
                    << "world " << world;
        routes.Clear();
        EXPECT_EQ(routes.size(), 0u);
        EXPECT_EQ(routes.NextHop(count, 1, count - 1), count - 1); // nothing known after a clear
    }
}

} // namespace
