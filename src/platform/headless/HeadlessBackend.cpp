/*
 * Passes the frame's input turn to the hook, if set.
 */
#include "platform/headless/HeadlessBackend.h"

namespace pf {

void HeadlessBackend::PollInput(Engine& engine) {
    if (afterInput_) afterInput_(engine);
}

} // namespace pf
