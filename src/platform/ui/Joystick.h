#pragma once
// The on-screen stick. The backend (or a scripted run) writes where the
// handle is; the game reads the two axes. The handle never leaves the unit
// circle, so each axis lies in [-1, 1] and H² + V² is at most 1.

#include "platform/core/Component.h"

#include <cstdint>

namespace pf {

class Joystick : public Component {
public:
    Joystick() { ++made_; }
    Joystick(const Joystick& other)
        : Component(other), horizontal_(other.horizontal_), vertical_(other.vertical_) {
        ++made_;
    }
    Joystick& operator=(const Joystick&) = default;

    // How many sticks were ever made, clones included: a list of the scene's
    // sticks is complete while this has not moved.
    static uint64_t Made() { return made_; }

    float Horizontal() const { return horizontal_; }
    float Vertical() const { return vertical_; }
    // A push beyond the rim is pulled back onto it along the same direction.
    void SetInput(float horizontal, float vertical);

private:
    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
    static inline uint64_t made_ = 0;
};

} // namespace pf
