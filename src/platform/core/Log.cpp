#include "platform/core/Log.h"

#include "platform/core/Program.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace pf::Log {
namespace {

struct State {
    std::ofstream file;
    Sink sink;
};

State& state() {
    static State s;
    return s;
}

void write(Level level, std::string_view line) {
    State& s = state();
    const char* tag = level == Level::Error ? "error: " : "";
    if (s.sink) {
        s.sink(level, line);
    } else {
        std::cerr << Program::Name() << ": " << tag << line << '\n';
    }
    if (s.file.is_open()) {
        s.file << tag << line << '\n';
        s.file.flush();
    }
}

} // namespace

void Info(std::string_view line) {
    write(Level::Info, line);
}
void Error(std::string_view line) {
    write(Level::Error, line);
}

void Fatal(std::string_view line) {
    State& s = state();
    std::cerr << Program::Name() << ": error: " << line << std::endl;
    if (s.file.is_open()) s.file << "error: " << line << std::endl;
    std::abort();
}

void SetFile(const std::filesystem::path& path) {
    State& s = state();
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void SetSink(Sink sink) {
    state().sink = std::move(sink);
}

} // namespace pf::Log
