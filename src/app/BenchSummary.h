#pragma once
// The frame-time line both programs' bench modes print.

#include <string>
#include <vector>

// "bench: N frames at WxH: median M ms, mean A ms, p95 P ms"; `ms` must not be empty.
std::string BenchSummary(std::vector<double> ms, int width, int height);
