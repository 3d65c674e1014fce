/*
 * Reads the command line of both programs and writes their help text, both from one table of rows.
 * Parse looks up each argument among the rows of its program, fetches a value if the row takes one
 * and lets the row's function store it in Options. Usage prints the same rows, so a new row is at
 * once accepted and documented. The first argument that does not fit ends the parse, with the
 * fields set before it left as they are.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Succeeds only if the number takes up the whole text, so "60fps" and an empty value are refused.
template <class T> bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first comma: "0.5,-1" gives (0.5, -1), while "1,2,3" fails because "2,3" is no
// number. OUT is written only on success.
bool parseStick(std::string_view value, std::optional<glm::vec2>& out) {
    const size_t comma = value.find(',');
    glm::vec2 axes{0.0f};
    if (comma == std::string_view::npos || !parseNumber(value.substr(0, comma), axes.x) ||
        !parseNumber(value.substr(comma + 1), axes.y) || std::fabs(axes.x) > 1.0f || std::fabs(axes.y) > 1.0f)
        return false;
    out = axes;
    return true;
}

// Bits, so that one row can belong to both programs: kDesktop | kSim is 3, and a row is used when
// its mask shares a bit with the running program.
constexpr unsigned kDesktop = 1;
constexpr unsigned kSim = 2;

// A flag sets its field; an option with a value reads it and says whether it fits.
struct Row {
    const char* name;
    const char* value; // null for a flag
    unsigned programs;
    const char* help;
    // Gets an empty text for a flag. The functions capture nothing, which is what lets a lambda
    // stand in for a plain function pointer.
    bool (*apply)(Options&, std::string_view);
};

// The order here is the order of the help text. Where a flag's function returns an assignment of
// true, that true is also its report of success.
const Row kRows[] = {
    {"--seed", "N", kDesktop | kSim, "seed the game's random numbers (default: a fresh seed)",
     [](Options& o, std::string_view v) {
         unsigned long long seed = 0;
         // The type is unsigned, so a negative seed is refused rather than wrapped round to a
         // large one.
         if (!parseNumber(v, seed)) return false;
         o.seed = seed;
         return true;
     }},
    {"--data-dir", "DIR", kDesktop | kSim,
     "folder of the settings store and log\n"
     "(default $FIRSTFOLK_DATA_DIR, $XDG_DATA_HOME/firstfolk or ~/.local/share/firstfolk)",
     [](Options& o, std::string_view v) {
         o.dataDir = v;
         // The field is already overwritten when an empty value is refused, which does no harm as
         // Parse then reports failure.
         return !v.empty();
     }},
    {"--autoplay", nullptr, kDesktop | kSim,
     "let the game play itself through the stick and the buttons on screen until the\n"
     "world is cleared; the runner prints a JSON line of the run at the end",
     [](Options& o, std::string_view) { return o.autoplay = true; }},
    {"--play", nullptr, kSim, "the same as --autoplay",
     [](Options& o, std::string_view) { return o.autoplay = true; }},
    {"--seconds", "S", kSim, "simulated seconds to run after start-up (default 10)",
     [](Options& o, std::string_view v) { return parseNumber(v, o.seconds) && o.seconds >= 0.0f; }},
    {"--size", "N", kSim,
     "tiles per side of a new world, 9 (the scene's smallest section) to 1024\n(default 32)",
     [](Options& o, std::string_view v) {
         int size = 0;
         if (!parseNumber(v, size) || size < 1 || size > Options::kMaxWorldSize) return false;
         o.size = size;
         return true;
     }},
    {"--dump-world", "F", kSim,
     "after start-up, write the world to F as JSON and stop\n(see docs/world-dump.md)",
     [](Options& o, std::string_view v) {
         o.dumpWorld = v;
         return !v.empty();
     }},
    {"--stick", "H,V", kSim, "hold the joystick at these axes for the whole run",
     [](Options& o, std::string_view v) { return parseStick(v, o.stick); }},
    {"--check-invariants", nullptr, kSim,
     "check the world every simulated second; stop with exit status 3 and one line\n"
     "naming the first rule the world breaks",
     [](Options& o, std::string_view) { return o.checkInvariants = true; }},
    {"--demo", nullptr, kSim,
     "after start-up, give every continent a village, three people,\n"
     "weather, terrain and animals (a new world starts without them)",
     [](Options& o, std::string_view) { return o.demo = true; }},
    {"--save", nullptr, kSim, "at the end, save the world as the manual save does",
     [](Options& o, std::string_view) { return o.save = true; }},
    {"--save-every", "S", kSim, "also save every S simulated seconds (crash tests)",
     [](Options& o, std::string_view v) { return parseNumber(v, o.saveEvery) && o.saveEvery > 0.0f; }},
    {"--memory-every", "S", kSim, "print the memory in use every S simulated seconds (soak runs)",
     [](Options& o, std::string_view v) { return parseNumber(v, o.memoryEvery) && o.memoryEvery > 0.0f; }},
    {"--play-on", nullptr, kSim,
     "--autoplay, and once a world is cleared start a new one from the system\n"
     "menu and play on until --seconds are over (soak runs)",
     [](Options& o, std::string_view) { return o.autoplay = o.playOn = true; }},
    {"--screenshot", "FILE", kDesktop,
     "render --frames frames on a fixed 1/60 s step, write the last one\nto FILE as PNG and quit",
     [](Options& o, std::string_view v) {
         o.screenshot = v;
         return !v.empty();
     }},
    {"--frames", "N", kDesktop, "frames for --screenshot (default 60)",
     [](Options& o, std::string_view v) { return parseNumber(v, o.frames) && o.frames >= 1; }},
    {"--input-script", "FILE", kDesktop | kSim,
     "drive the game from FILE on the fixed step (see below); the run ends after its\n"
     "last command",
     [](Options& o, std::string_view v) {
         o.inputScript = v;
         return !v.empty();
     }},
    {"--bench", "N", kDesktop,
     "run N frames of the full scene on the fixed step (after 300 to\n"
     "warm up, past the title) and print the median, mean and 95th\n"
     "percentile frame time (update and render) in ms",
     [](Options& o, std::string_view v) { return parseNumber(v, o.bench) && o.bench >= 1; }},
    {"--print-avatar", nullptr, kDesktop, "at exit, print \"avatar X Y Z\": the avatar's world position",
     [](Options& o, std::string_view) { return o.printAvatar = true; }},
    {"--print-rect", "PATH", kDesktop,
     "at exit, print \"rect PATH X Y W H SHOWN TEXT\": the screen\n"
     "rectangle of the node at PATH (pixels, origin bottom left),\n"
     "whether it is shown, and its label's text; may be repeated",
     [](Options& o, std::string_view v) {
         // Appends, so each use adds a path; for the options that hold a single value, a later use
         // replaces the earlier one.
         o.printRects.emplace_back(v);
         return !v.empty();
     }},
    {"--no-audio", nullptr, kDesktop, "do not open the sound device",
     [](Options& o, std::string_view) {
         // This flag switches something off, so it cannot return its assignment as the others do:
         // the false would be taken for a bad value.
         o.audio = false;
         return true;
     }},
};

unsigned bit(Program program) {
    return program == Program::Desktop ? kDesktop : kSim;
}

const char* programName(Program program) {
    return program == Program::Desktop ? "firstfolk" : "firstfolk-sim";
}

} // namespace

std::string Options::Usage(Program program) {
    std::string text = std::string("usage: ") + programName(program) + " [options]\n";
    text += program == Program::Desktop
                ? "Plays Firstfolk in a window.\n\n"
                : "Runs Firstfolk without a window on a simulated clock and prints a summary.\n\n";
    constexpr size_t kColumn = 22;
    for (const Row& row : kRows) {
        if (!(row.programs & bit(program))) continue;
        std::string left = std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
        // Pads the option to the help column and keeps at least two spaces after a long one: "
        // --seed N" grows from 10 to 22 characters, "  --input-script FILE" from 21 to 23.
        left.resize(std::max(left.size() + 2, kColumn), ' ');
        text += left;
        for (const char* c = row.help; *c; ++c) {
            text += *c;
            // Indents the next line of a help text to the column, so the texts in the table carry
            // bare line breaks.
            if (*c == '\n') text += std::string(kColumn, ' ');
        }
        text += '\n';
    }
    // Added by hand because --help has no row; Parse answers it before it looks at the table.
    text += "  --help              show this text\n";
    text += "\nInput script: one command per line, '#' starts a comment.\n"
            "  FRAME H V             from frame FRAME on, hold the stick at (H, V), each in -1..1\n"
            "  FRAME tap NODE_PATH   at frame FRAME, tap the button of the node at NODE_PATH\n"
            "                        (names separated by '/', from a root node)\n"
            "Frames count from 1, the start-up's frame first.\n";
    text += program == Program::Desktop
                ? "Window keys: F11 full screen; WASD or arrows walk, Shift dashes.\n"
                : "Frames are 1/60 s long, as in the desktop program's scripted runs.\n";
    return text;
}

// Returns 0 to go on, 1 when the help was asked for and printed, and 2 after an error on stderr.
// Options are judged one at a time, so combinations are not checked here.
int Options::Parse(Program program, int argc, char** argv, Options& out) {
    const char* name = programName(program);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help wins over whatever follows it, but not over a bad argument before it, which has
        // already ended the loop.
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage(program).c_str(), stdout);
            return 1;
        }
        const Row* row = nullptr;
        // A row of the other program does not match, so its option is reported as unknown here.
        for (const Row& r : kRows)
            if (arg == r.name && (r.programs & bit(program))) row = &r;
        if (!row) {
            std::fprintf(stderr, "%s: unknown option %s\n%s", name, argv[i], Usage(program).c_str());
            return 2;
        }
        std::string_view value;
        if (row->value) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: %s needs a value\n", name, argv[i]);
                return 2;
            }
            // The next argument is taken whatever it looks like. That lets "--stick -1,0" work,
            // but "--data-dir --autoplay" names a folder "--autoplay".
            value = argv[++i];
        }
        if (!row->apply(out, value)) {
            // Only rows with a value can fail, and for them the index has already moved on to the
            // value, so the option's name is one place back.
            std::fprintf(stderr, "%s: bad value for %s: %s\n", name, argv[i - 1], argv[i]);
            return 2;
        }
    }
    return 0;
}
