#include "platform/core/Log.h"

#include "platform/core/Program.h"
#include "platform/system/System.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>

namespace pf::Log {
namespace {

struct State {
    int file = -1;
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
    if (s.file >= 0) {
        std::string text(tag);
        text.append(line);
        text += '\n';
        System::Append(s.file, text);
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
    if (s.file >= 0) System::Append(s.file, "error: " + std::string(line) + "\n");
    std::abort();
}

void SetFile(const std::filesystem::path& path) {
    State& s = state();
    if (s.file >= 0) System::Close(s.file);
    s.file = -1;
    if (path.empty()) return;
    // Only a regular file is taken; a FIFO or a device is left alone.
    const int error = System::OpenAppend(path, s.file);
    if (error == 0) return;
    if (error != ENXIO) {
        Error("cannot open the log file \"" + path.string() +
              "\": " + std::generic_category().message(error));
        return;
    }
    Error("the log file \"" + path.string() + "\" is not a regular file; logging to the terminal only");
}

void SetSink(Sink sink) {
    state().sink = std::move(sink);
}

} // namespace pf::Log
