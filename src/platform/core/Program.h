#pragma once
// Who the engine runs for. A program names itself once, first thing in main;
// from then on the log's lines begin with that name, the data folders carry
// it, and the environment variables that move them are spelled from it.
// Unnamed (tests, benchmarks), the engine calls itself "pf".

#include <string>
#include <string_view>

namespace pf::Program {

void SetName(std::string_view name);
const std::string& Name();

// The variable NAME_SUFFIX: the name in capitals, other than letters and
// digits as "_". "DATA_DIR" gives FIRSTFOLK_DATA_DIR for "firstfolk".
std::string EnvironmentVariable(std::string_view suffix);

} // namespace pf::Program
