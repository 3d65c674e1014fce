#pragma once
// Pointers (the mouse, each finger) turned into the platform's input, the
// same on every backend: a press on the on-screen stick, or anywhere in the
// lower left of the screen that is not a button, grabs the stick; the knob
// follows the pointer until release, which recentres it. A press on the
// stick's base measures from the base's centre; elsewhere from where the
// press landed. A press and release on the same button taps it (the topmost
// under the pointer). Each finger is a pointer of its own, so one can steer
// while another taps. Positions are screen pixels, origin at the bottom left.

#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/ui/Joystick.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace pf {

class Engine;

class PointerInput {
public:
    using PointerId = int64_t;

    void Press(PointerId id, glm::vec2 at, Engine& engine);
    void Move(PointerId id, glm::vec2 at);
    void Release(PointerId id, glm::vec2 at, Engine& engine);
    // Lets go of every pointer: a release that can no longer arrive (focus lost, page hidden).
    void Cancel();
    bool steering(PointerId id) const { return steering_ == id; }

    // Writes the stick axes of every Joystick in the scene from the held
    // pointer, the keys and a game pad, the strongest winning.
    void WriteAxes(Engine& engine, glm::vec2 keys, glm::vec2 pad);

private:
    // The scene's sticks, found again only when a stick was made or the
    // engine changed: walking every node each frame costs a crowd's world
    // more than its people's decisions.
    const std::vector<Ref<Joystick>>& sticks(const Engine& engine);

    struct Pointer {
        bool steering = false;
        glm::vec2 origin{0.0f}; // where steering measures from
        float radius = 1.0f;
        Ref<Node> button; // pressed on this button
    };

    std::map<PointerId, Pointer> pointers_;
    std::optional<PointerId> steering_;
    glm::vec2 dragOffset_{0.0f};
    std::vector<Ref<Joystick>> sticks_;
    const Engine* sticksEngine_ = nullptr;
    uint64_t sticksMade_ = 0;
};

} // namespace pf
