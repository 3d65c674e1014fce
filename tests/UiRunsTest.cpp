#include "platform/gles/UiRuns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using pf::Rect;
using pf::gles::UiRuns;

struct Quad {
    int kind;
    Rect area;
};

// The quads' numbers in drawing order, run by run.
std::vector<uint32_t> DrawOrder(const UiRuns& runs) {
    std::vector<uint32_t> order;
    for (size_t i = 0; i < runs.size(); ++i)
        order.insert(order.end(), runs[i].quads.begin(), runs[i].quads.end());
    return order;
}

UiRuns Batch(const std::vector<Quad>& quads) {
    UiRuns runs;
    for (size_t i = 0; i < quads.size(); ++i)
        runs.Add(quads[i].kind, quads[i].area, static_cast<uint32_t>(i));
    return runs;
}

struct RunsCase {
    std::string name;
    std::vector<Quad> quads;
    std::vector<int> kinds;          // of the runs, in order
    std::vector<uint32_t> drawOrder; // the quads
};

void PrintTo(const RunsCase& c, std::ostream* os) {
    *os << c.name;
}

class UiRunsTest : public ::testing::TestWithParam<RunsCase> {};

TEST_P(UiRunsTest, RunsAndOrder) {
    const RunsCase& c = GetParam();
    const UiRuns runs = Batch(c.quads);
    std::vector<int> kinds;
    for (size_t i = 0; i < runs.size(); ++i)
        kinds.push_back(runs[i].kind);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(DrawOrder(runs), c.drawOrder);
}

// Two buttons side by side, each a box with a letter on it; the letter sits on its box.
const Rect kBoxA{0, 0, 100, 50}, kLetterA{40, 10, 20, 30};
const Rect kBoxB{200, 0, 100, 50}, kLetterB{240, 10, 20, 30};

INSTANTIATE_TEST_SUITE_P(
    Cases, UiRunsTest,
    ::testing::Values(RunsCase{"ApartButtonsShareRuns",
                               {{0, kBoxA}, {1, kLetterA}, {0, kBoxB}, {1, kLetterB}},
                               {0, 1},
                               {0, 2, 1, 3}},
                      // B's box covers A's letter: drawn before the letter it would go under it.
                      RunsCase{"OverlapKeepsOrder",
                               {{0, kBoxA}, {1, kLetterA}, {0, {30, 0, 100, 50}}, {1, {70, 10, 20, 30}}},
                               {0, 1, 0, 1},
                               {0, 1, 2, 3}},
                      // Edges that touch may share the pixels along them.
                      RunsCase{"TouchingCountsAsOverlap",
                               {{0, kBoxA}, {1, {100, 0, 50, 50}}, {0, {150, 0, 50, 50}}},
                               {0, 1, 0},
                               {0, 1, 2}},
                      RunsCase{"SameKindOneRun", {{2, kBoxA}, {2, kBoxA}, {2, kBoxB}}, {2}, {0, 1, 2}},
                      // Overlapping quads of one kind stay in one run, in their order.
                      RunsCase{"LaterRunOfTheKindIsJoined",
                               {{0, kBoxA}, {1, kLetterA}, {0, kLetterA}, {1, kBoxB}},
                               {0, 1, 0},
                               {0, 1, 3, 2}}),
    [](const auto& info) { return info.param.name; });

// Whatever the quads, every one is drawn once, and any two that may share a
// pixel are drawn in the order they were added: the same picture.
TEST(UiRunsProperty, OverlappingQuadsKeepTheirOrder) {
    std::mt19937 random(12);
    for (int screen = 0; screen < 50; ++screen) {
        std::vector<Quad> quads;
        const int count = std::uniform_int_distribution<int>(1, 120)(random);
        for (int i = 0; i < count; ++i) {
            std::uniform_real_distribution<float> at(0.0f, 800.0f), size(1.0f, 120.0f);
            quads.push_back({std::uniform_int_distribution<int>(0, 4)(random),
                             {at(random), at(random), size(random), size(random)}});
        }
        const UiRuns runs = Batch(quads);
        const std::vector<uint32_t> order = DrawOrder(runs);
        ASSERT_EQ(order.size(), quads.size());
        std::vector<size_t> position(quads.size(), quads.size());
        for (size_t p = 0; p < order.size(); ++p) {
            ASSERT_LT(order[p], quads.size());
            ASSERT_EQ(position[order[p]], quads.size()) << "quad " << order[p] << " drawn twice";
            position[order[p]] = p;
        }
        for (size_t a = 0; a < quads.size(); ++a)
            for (size_t b = a + 1; b < quads.size(); ++b)
                if (UiRuns::Overlap(quads[a].area, quads[b].area)) {
                    ASSERT_LT(position[a], position[b])
                        << "screen " << screen << ": quads " << a << " and " << b;
                }
        for (size_t i = 0; i < runs.size(); ++i)
            for (const uint32_t quad : runs[i].quads)
                EXPECT_EQ(quads[quad].kind, runs[i].kind);
    }
}

// A cleared batch starts again, though it keeps its runs' storage.
TEST(UiRunsProperty, ClearStartsAFreshFrame) {
    UiRuns runs = Batch({{0, kBoxA}, {1, kLetterA}, {0, kBoxB}});
    runs.Clear();
    runs.Add(1, kBoxB, 7);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].kind, 1);
    EXPECT_EQ(runs[0].quads, std::vector<uint32_t>{7});
    EXPECT_EQ(runs[0].bounds, kBoxB);
}

} // namespace
