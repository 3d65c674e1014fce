#pragma once
// The desktop's devices turned into the platform's input: the stick axes of
// every Joystick in the scene and taps on buttons.
//
// - Keys: W A S D or the arrow keys walk; either Shift pushes the stick fully (a dash).
// - A game controller's left stick, with a dead zone.
// - Mouse and touch: pointers, as PointerInput has them; touches are not
//   also taken as the mouse SDL makes of them.
// Pointer positions are drawable pixels with the origin at the bottom left,
// as the platform's screen has it, also on high-DPI displays.

#include "platform/ui/PointerInput.h"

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
    static constexpr PointerInput::PointerId kMouse = INT64_MIN; // finger ids are never this

    static glm::vec2 toScreen(uint32_t windowId, float x, float y, bool normalised);

    PointerInput pointers_;
    glm::vec2 keys_{0.0f};
    glm::vec2 stick_{0.0f};
    std::map<int32_t, SDL_GameController*> controllers_;
};

} // namespace pf::desktop
