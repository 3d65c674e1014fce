#pragma once
// What the program asks of the page it runs in.

#include <optional>

namespace pf::web {

// A whole number from the page's address ("?seed=7&bench=300"), if given.
std::optional<long long> AddressNumber(const char* name);
// Logs the milliseconds from the page's start to the first drawn frame, and
// keeps them for a test as Module.ffFirstFrameMs.
void ReportFirstFrame();
// Notes a step of the start in the page's performance timeline (a bench
// prints them), so a slow start shows where its time went.
void Mark(const char* step);
// The page's status line: hidden once the game runs, or one line for the
// player when it cannot start.
void ShowStarted();
void ShowFailure(const char* line);

} // namespace pf::web
