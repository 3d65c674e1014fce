/*
 * Scales a push longer than 1 back to length 1: (3, 4) is stored as (0.6, 0.8).
 */
#include "platform/ui/Joystick.h"

#include <cmath>

namespace pf {

void Joystick::SetInput(float horizontal, float vertical) {
    const float length = std::sqrt(horizontal * horizontal + vertical * vertical);
    if (length > 1.0f) {
        horizontal /= length;
        vertical /= length;
    }
    horizontal_ = horizontal;
    vertical_ = vertical;
}

} // namespace pf
