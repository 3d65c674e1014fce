/*
 * Collects the timings of bench frames and sums them up in two lines of text. Add splits each
 * frame at its marks into one entry per list, so the four lists stay equally long; Summary sorts a
 * copy of the totals and leaves the lists as they were.
 */
#include "app/FrameBench.h"

#include "core/Manager.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

double median(std::vector<double> ms) {
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

// 300 frames at 60 a second are 5 s, so this holds for a title of up to 4 s.
static_assert(FrameBench::kWarmUpFrames >= (Manager::kTitleSeconds + 1.0f) * 60.0f,
              "the timed frames begin after the title is gone");

void FrameBench::Add(double start, const pf::FrameMarks& marks) {
    // The three phases below add up to this total, as 4 + 3 + 5 = 12 ms; their medians need not.
    total_.push_back((marks.drawn - start) * 1000.0);
    update_.push_back((marks.renderStart - start) * 1000.0);
    calls_.push_back((marks.submitted - marks.renderStart) * 1000.0);
    wait_.push_back((marks.drawn - marks.submitted) * 1000.0);
}

std::string FrameBench::Summary(int width, int height) const {
    std::vector<double> ms = total_;
    std::sort(ms.begin(), ms.end());
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    char line[320];
    std::snprintf(line, sizeof line,
                  "bench: %zu frames at %dx%d: median %.2f ms, mean %.2f ms, p95 %.2f ms\n"
                  "bench phases, medians: updates %.2f ms, draw calls %.2f ms, GPU wait %.2f ms",
                  ms.size(), width, height, ms[ms.size() / 2], mean, p95, median(update_), median(calls_),
                  median(wait_));
    return line;
}
