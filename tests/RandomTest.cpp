/*
 * Checks the seeded random source: equal seeds repeat their draws, int ranges leave out the upper
 * bound, float ranges include both ends, and short sequences are pinned to exact values. The
 * generator state is shared through static calls, so each test seeds first and a result depends on
 * how many draws came before it.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace {

// Reseeds, then draws an int and a float in turn from the one shared state, 400 values in all, so
// a change in how either kind advances the state shifts what follows.
std::vector<float> mixedDraws(std::uint64_t seed) {
    pf::Random::Seed(seed);
    std::vector<float> draws;
    for (int i = 0; i < 200; ++i) {
        draws.push_back(static_cast<float>(pf::Random::Range(-50, 50)));
        draws.push_back(pf::Random::Range(3.0f, 5.0f));
    }
    return draws;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    EXPECT_EQ(mixedDraws(7), mixedDraws(7));
    EXPECT_NE(mixedDraws(7), mixedDraws(8));
}

TEST(RandomTest, IntDrawsStayBelowTheUpperBoundAndHitEveryValue) {
    struct Case {
        int a;
        int b;
    };
    // Includes ranges touching both limits of int: {INT_MAX - 3, INT_MAX} may give three values,
    // the last of them INT_MAX - 1. The widest range holds 1007 values, so 20000 draws hit each
    // about 20 times.
    const Case cases[] = {{0, 10},   {-3, 4}, {5, 6}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX},
                          {-7, 1000}};
    pf::Random::Seed(1);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = pf::Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a) << c.a << ".." << c.b;
            ASSERT_LT(v, c.b) << c.a << ".." << c.b;
            seen.insert(v);
        }
        // b - a is the number of allowed values, 7 for {-3, 4}. A case wider than INT_MAX would
        // overflow this subtraction.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.b - c.a)) << c.a << ".." << c.b;
    }
}

TEST(RandomTest, IntDrawOverTheWholeIntRangeStaysInIt) {
    pf::Random::Seed(2);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width, 2^32 - 1, does not fit an int, so signed arithmetic on these bounds would
        // overflow.
        const int v = pf::Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, IntDrawWithUpperBoundNotAboveLowerGivesLower) {
    pf::Random::Seed(3);
    EXPECT_EQ(pf::Random::Range(5, 5), 5);
    EXPECT_EQ(pf::Random::Range(5, 2), 5);
    EXPECT_EQ(pf::Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, FloatDrawsStayWithinBothEnds) {
    struct Case {
        float a;
        float b;
    };
    const Case cases[] = {{3.0f, 5.0f}, {-1.0f, 1.0f}, {0.1f, 0.3f}, {2.5f, 2.5f}, {-1e30f, 1e30f}};
    pf::Random::Seed(4);
    for (const Case& c : cases) {
        float low = c.b;
        float high = c.a;
        for (int i = 0; i < 20000; ++i) {
            const float v = pf::Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a) << c.a << ".." << c.b;
            ASSERT_LE(v, c.b) << c.a << ".." << c.b;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Spread over the range, not stuck near one end.
        EXPECT_LE(low, c.a + (c.b - c.a) * 0.01f);
        // For 3 to 5 the lowest draw must be at most 3.02 and the highest at least 4.98.
        EXPECT_GE(high, c.b - (c.b - c.a) * 0.01f);
    }
}

TEST(RandomTest, FloatDrawReachesBothEndsExactly) {
    // These seeds make the first draw's 24 bits all ones and all zeros.
    const std::uint64_t allOnes = 8280086;
    const std::uint64_t allZeros = 15115159;
    pf::Random::Seed(allOnes);
    EXPECT_EQ(pf::Random::Range(0.0f, 1.0f), 1.0f);
    // Seeds again because the draw above moved the state on, and the known bits belong to the
    // first draw.
    pf::Random::Seed(allOnes);
    EXPECT_EQ(pf::Random::Range(0.1f, 0.3f), 0.3f);
    pf::Random::Seed(allZeros);
    EXPECT_EQ(pf::Random::Range(0.1f, 0.3f), 0.1f);
}

// xoshiro256** seeded through splitmix64. A changed generator or draw breaks
// every seeded replay, so it has to show up here first.
TEST(RandomTest, FixedSeedGivesThePinnedSequence) {
    pf::Random::Seed(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i)
        ints.push_back(pf::Random::Range(0, 10));
    EXPECT_EQ(ints, (std::vector<int>{8, 2, 0, 9, 5, 9, 9, 7}));

    pf::Random::Seed(42);
    std::vector<int> wide;
    for (int i = 0; i < 3; ++i)
        wide.push_back(pf::Random::Range(-1000000, 1000000));
    EXPECT_EQ(wide, (std::vector<int>{-811282, 707782, -235790}));

    pf::Random::Seed(42);
    std::vector<float> floats;
    for (int i = 0; i < 4; ++i)
        floats.push_back(pf::Random::Range(3.0f, 5.0f));
    // Nine significant digits identify one float, so this compares to the last bit.
    EXPECT_EQ(floats, (std::vector<float>{3.16772604f, 3.75796056f, 4.36008692f, 4.84938574f}));
}

} // namespace
