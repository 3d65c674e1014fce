#pragma once
// The headless runner's backend: no window, no sound, no devices. It gives
// the frame the one place a backend has for input, after the components'
// starts and before the physics steps, so that a script (or a test) feeds
// the headless engine its stick and taps where a windowed backend's devices
// land, and the two programs see the same inputs at the same moment.

#include "platform/core/Backend.h"

#include <functional>

namespace pf {

class HeadlessBackend : public Backend {
public:
    // Called once a frame where a windowed backend reads its devices.
    void SetAfterInput(std::function<void(Engine&)> hook) { afterInput_ = std::move(hook); }

    void PollInput(Engine& engine) override;
    // Nothing is drawn.
    void Render(Engine&) override {}

private:
    std::function<void(Engine&)> afterInput_;
};

} // namespace pf
