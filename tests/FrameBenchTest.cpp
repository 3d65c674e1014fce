#include "app/FrameBench.h"

#include <gtest/gtest.h>

namespace {

// Three frames whose pictures are drawn 5, 7 and 30 ms after they begin:
// the median is the middle one, and its phases are the medians of each phase.
TEST(FrameBenchTest, AFrameRunsFromItsStartUntilItsPictureIsDrawn) {
    FrameBench bench;
    struct Frame {
        double start, renderStart, submitted, drawn; // seconds
    } frames[] = {
        {1.000, 1.001, 1.002, 1.005},
        {2.000, 2.002, 2.003, 2.007},
        {3.000, 3.004, 3.010, 3.030},
    };
    for (const Frame& f : frames)
        bench.Add(f.start, {f.renderStart, f.submitted, f.drawn});
    EXPECT_EQ(bench.frames(), 3u);
    EXPECT_EQ(bench.Summary(780, 1688),
              "bench: 3 frames at 780x1688: median 7.00 ms, mean 14.00 ms, p95 30.00 ms\n"
              "bench phases, medians: updates 2.00 ms, draw calls 1.00 ms, GPU wait 4.00 ms");
}

} // namespace
