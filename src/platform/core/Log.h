#pragma once
// Information and error lines: to stderr, to a log file beside the settings
// store once one is opened, and to an optional sink (tests read lines there).

#include <filesystem>
#include <functional>
#include <string_view>

namespace pf::Log {

enum class Level { Info, Error };

void Info(std::string_view line);
void Error(std::string_view line);

// Appends every later line to this file too; an empty path closes it.
void SetFile(const std::filesystem::path& path);

// Receives every line; stderr is skipped while a sink is set, so tests stay quiet.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

} // namespace pf::Log
