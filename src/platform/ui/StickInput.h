#pragma once
// How the devices of a desktop or phone turn into the two stick axes, kept
// apart from any device code so it can be tested headless. Keys give a
// walking push (kWalk) unless the dash key is held, which gives the full
// push the avatar needs to dash; a game controller's stick rests inside its
// dead zone and reaches the rim at full tilt; a drag on the on-screen stick
// is its offset over the base radius. Every result lies in the unit circle.

#include <glm/glm.hpp>

#include <optional>

namespace pf {

class StickInput {
public:
    struct Keys {
        bool up = false;
        bool down = false;
        bool left = false;
        bool right = false;
        bool dash = false;
    };

    static constexpr float kWalk = 0.7f;
    static constexpr float kDeadZone = 0.2f;

    // Opposite keys cancel; diagonals have the same length as straight pushes.
    static glm::vec2 FromKeys(const Keys& keys);
    // A controller stick with y up, each axis in -1..1.
    static glm::vec2 FromStick(glm::vec2 raw, float deadZone = kDeadZone);
    // Offset of the finger from the stick's centre, in the same units as radius.
    static glm::vec2 FromDrag(glm::vec2 offset, float radius);
    // A drag in progress wins (even at its centre), then pushed keys, then the controller.
    static glm::vec2 Combine(std::optional<glm::vec2> drag, glm::vec2 keys, glm::vec2 stick);
};

} // namespace pf
