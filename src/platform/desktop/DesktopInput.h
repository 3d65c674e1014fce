#pragma once
// The desktop's devices turned into the platform's input: the stick axes of
// every Joystick in the scene and taps on buttons.
//
// - Keys: W A S D or the arrow keys walk; either Shift pushes the stick fully (a dash).
// - A game controller's left stick, with a dead zone.
// - Mouse and touch: a press on the on-screen stick, or anywhere in the lower
//   left of the screen that is not a button, grabs the stick; the knob follows
//   the pointer until release, which recentres it. A press on the stick's base
//   measures from the base's centre; elsewhere from where the press landed.
//   A press and release on the same button taps it (the topmost under the
//   pointer). Each finger is a pointer of its own, so one can steer while
//   another taps; touches are not also taken as the mouse SDL makes of them.
// Pointer positions are drawable pixels with the origin at the bottom left,
// as the platform's screen has it, also on high-DPI displays.

#include "platform/core/Node.h"
#include "platform/core/Ref.h"

#include <SDL.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>

namespace pf {
class Engine;
class Joystick;
} // namespace pf

namespace pf::desktop {

class DesktopInput {
public:
    DesktopInput() = default;
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    void Handle(const SDL_Event& event, Engine& engine);
    // Reads the keys and the controller and writes the axes; once a frame.
    void BeginFrame(Engine& engine);

private:
    struct Pointer {
        bool steering = false;
        glm::vec2 origin{0.0f}; // where steering measures from
        float radius = 1.0f;
        Ref<Node> button; // pressed on this button
    };
    using PointerId = int64_t;
    static constexpr PointerId kMouse = INT64_MIN; // finger ids are never this

    void press(PointerId id, glm::vec2 at, Engine& engine);
    void move(PointerId id, glm::vec2 at);
    void release(PointerId id, glm::vec2 at, Engine& engine);
    void writeAxes(Engine& engine);
    static glm::vec2 toScreen(uint32_t windowId, float x, float y, bool normalised);

    std::map<PointerId, Pointer> pointers_;
    std::optional<PointerId> steering_;
    glm::vec2 dragOffset_{0.0f};
    glm::vec2 keys_{0.0f};
    glm::vec2 stick_{0.0f};
    std::map<int32_t, SDL_GameController*> controllers_;
};

} // namespace pf::desktop
