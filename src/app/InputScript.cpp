/*
 * Turns the text of an input script into commands sorted by frame. Read loads the whole file and
 * hands it to Parse, which works line by line and gives up at the first one it cannot accept. Both
 * report failure by one logged error and a false result.
 */
#include "app/InputScript.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The whole text has to be the number: "12x", an empty text and a leading "+" all fail.
template <class T> bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "nan" and "inf" parse as numbers too; the stick takes only -1..1.
bool parseAxis(std::string_view text, float& out) {
    return parseNumber(text, out) && std::isfinite(out) && std::fabs(out) <= 1.0f;
}

} // namespace

bool InputScript::Parse(std::string_view text, std::string_view name, std::vector<Line>& out) {
    out.clear();
    std::istringstream file{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frame, first, second, extra;
        if (!(words >> frame)) continue;
        // A missing word stays empty and a fourth one lands in extra, so the check below sees both
        // too few and too many.
        words >> first >> second >> extra;
        Line s;
        bool ok =
            parseNumber(std::string_view(frame), s.frame) && s.frame >= 1 && !second.empty() && extra.empty();
        if (ok && first == "tap") {
            s.tap = true;
            s.path = second;
        } else if (ok) {
            // Anything but "tap" has to be two axes, so "10 0.5 -1" holds the stick at (0.5, -1)
            // from frame 10.
            ok = parseAxis(first, s.h) && parseAxis(second, s.v);
        }
        if (!ok) {
            pf::Log::Error(std::string(name) + ":" + std::to_string(number) +
                           ": expected \"FRAME H V\" (H and V in -1..1) or \"FRAME tap NODE_PATH\"");
            out.clear();
            return false;
        }
        out.push_back(s);
    }
    // The sort has to be stable, or commands of one frame could lose their file order.
    std::stable_sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.frame < b.frame; });
    return true;
}

bool InputScript::Read(const std::string& path, std::vector<Line>& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        pf::Log::Error("cannot read the input script " + path);
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return Parse(text, path, out);
}
