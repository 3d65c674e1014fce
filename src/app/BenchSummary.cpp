/*
 * Turns a list of frame times into one printable line, sorting its own copy so that median and p95
 * are read by index: for 100 times, entries 50 and 95.
 */
#include "app/BenchSummary.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

std::string BenchSummary(std::vector<double> ms, int width, int height) {
    std::sort(ms.begin(), ms.end());
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    const double median = ms[ms.size() / 2];
    const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    char line[160];
    std::snprintf(line, sizeof line, "bench: %zu frames at %dx%d: median %.2f ms, mean %.2f ms, p95 %.2f ms",
                  ms.size(), width, height, median, mean, p95);
    return line;
}
