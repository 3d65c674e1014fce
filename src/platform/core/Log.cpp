/*
 * Sends each line to the sink when one is set, otherwise to stderr, and then also to the log file
 * if one is open. Info and Error only pick the level; write does the routing from the one shared
 * State, which SetFile and SetSink change.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf::Log {
namespace {

struct State {
    int file = -1;
    Sink sink;
};

void append(int fd, std::string_view text) {
    // A write may take only part of the text, so the loop drops what went out and continues with
    // the rest.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // a log that cannot be written is not worth stopping for
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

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
    if (s.file >= 0) {
        std::string text(tag);
        text.append(line);
        text += '\n';
        append(s.file, text);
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
    if (s.file >= 0) ::close(s.file);
    // Cleared before the new file is tried, so the Error calls below cannot write to the closed
    // descriptor.
    s.file = -1;
    if (path.empty()) return;
    // Without O_NONBLOCK, opening a FIFO waits for a reader for ever; only a
    // regular file is taken, anything else is left alone.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        // ENXIO is what a FIFO without a reader gives under O_NONBLOCK, so it falls through to the
        // message for files that are not regular.
        if (errno != ENXIO) {
            Error("cannot open the log file \"" + path.string() +
                  "\": " + std::generic_category().message(errno));
            return;
        }
    } else {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            s.file = fd;
            return;
        }
        ::close(fd);
    }
    Error("the log file \"" + path.string() + "\" is not a regular file; logging to the terminal only");
}

void SetSink(Sink sink) {
    state().sink = std::move(sink);
}

} // namespace pf::Log
