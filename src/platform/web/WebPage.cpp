/*
 * Carries calls from C++ to the page's JavaScript, each through a small EM_JS function. Strings
 * cross as pointers into the program's memory and are decoded or written there as UTF-8.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <charconv>
#include <cstring>
#include <string>

namespace pf::web {
namespace {

// clang-format off
EM_JS(char*, ffAddressValue, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(void, ffFirstFrame, (), {
    Module.ffFirstFrameMs = performance.now();
    console.log('first frame at ' + Module.ffFirstFrameMs.toFixed(0) + ' ms');
});

EM_JS(void, ffMark, (const char* step), {
    performance.mark(UTF8ToString(step));
});

// The hook is optional: a page that defines no Module.ffStarted is left as it is.
EM_JS(void, ffShowStarted, (), {
    if (Module.ffStarted) Module.ffStarted();
});

EM_JS(void, ffShowFailure, (const char* line), {
    if (Module.ffFailed) Module.ffFailed(UTF8ToString(line));
});
// clang-format on

} // namespace

void ShowStarted() {
    ffShowStarted();
}

void ShowFailure(const char* line) {
    ffShowFailure(line);
}

// ffAddressValue allocates the text with _malloc, so it is copied and freed here; null means the
// name is absent.
std::optional<long long> AddressNumber(const char* name) {
    char* raw = ffAddressValue(name);
    if (!raw) return std::nullopt;
    const std::string text = raw;
    free(raw);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "300" gives 300, while "12a", an empty value or one too
    // large for long long gives nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void ReportFirstFrame() {
    ffFirstFrame();
}

void Mark(const char* step) {
    ffMark(step);
}

} // namespace pf::web
