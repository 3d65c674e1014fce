#pragma once
// The on-screen stick. The backend (or a scripted run) writes where the
// handle is; the game reads the two axes. The handle never leaves the unit
// circle, so each axis lies in [-1, 1] and H² + V² is at most 1.

#include "platform/core/Component.h"

namespace pf {

class Joystick : public Component {
public:
    float Horizontal() const { return horizontal_; }
    float Vertical() const { return vertical_; }
    // A push beyond the rim is pulled back onto it along the same direction.
    void SetInput(float horizontal, float vertical);

private:
    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
};

} // namespace pf
