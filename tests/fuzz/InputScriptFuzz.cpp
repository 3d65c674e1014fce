// The desktop program's input script reader: any bytes as a script. A script
// is read or refused with one error line; a read one holds only commands the
// frame loop can follow, in frame order.

#include "FuzzScratch.h"

#include "app/InputScript.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)fuzz::Scratch(); // the quiet log
    std::vector<InputScript::Line> lines;
    if (!InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", lines)) {
        if (!lines.empty()) std::abort();
        return 0;
    }
    long frame = 1;
    for (const InputScript::Line& line : lines) {
        if (line.frame < frame) std::abort();
        frame = line.frame;
        if (line.tap ? line.path.empty() : !(std::fabs(line.h) <= 1.0f && std::fabs(line.v) <= 1.0f))
            std::abort();
    }
    return 0;
}
