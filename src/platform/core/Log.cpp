#include "platform/core/Log.h"

#include <cstdio>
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
        std::cerr << "firstfolk: " << tag << line << '\n';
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

void SetFile(const std::filesystem::path& path) {
    State& s = state();
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void SetSink(Sink sink) {
    state().sink = std::move(sink);
}

} // namespace pf::Log
