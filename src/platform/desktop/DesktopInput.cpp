/*
 * Turns SDL events and polled device state into pointer actions and stick axes. Once a frame
 * BeginFrame reads the keyboard and the controllers into keys_ and stick_; Handle then takes
 * single events, passing mouse and fingers to the shared PointerInput and keeping the controller
 * list current. Both end by writing the axes from keys_, stick_ and the pointers together, so an
 * event between two frames is combined with the values last polled.
 */
#include "platform/desktop/DesktopInput.h"

#include "platform/core/Engine.h"
#include "platform/ui/Joystick.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/StickInput.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pf::desktop {

DesktopInput::~DesktopInput() {
    for (auto& [id, controller] : controllers_)
        SDL_GameControllerClose(controller);
}

glm::vec2 DesktopInput::toScreen(uint32_t windowId, float x, float y, bool normalised) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) window = SDL_GL_GetCurrentWindow();
    // With no window to ask, both sizes stay those of Screen, so mouse positions keep their scale
    // and only y is flipped.
    int dw = Screen::width(), dh = Screen::height(), ww = dw, wh = dh;
    if (window) {
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        SDL_GetWindowSize(window, &ww, &wh);
    }
    const float fx = normalised ? x : x / static_cast<float>(std::max(ww, 1));
    const float fy = normalised ? y : y / static_cast<float>(std::max(wh, 1));
    return {fx * static_cast<float>(dw), (1.0f - fy) * static_cast<float>(dh)};
}

void DesktopInput::Handle(const SDL_Event& e, Engine& engine) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as a mouse event. Without the check on which, one tap would
        // press twice, once as the finger and once as kMouse.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointers_.Press(kMouse,
                            toScreen(e.button.windowID, static_cast<float>(e.button.x),
                                     static_cast<float>(e.button.y), false),
                            engine);
        break;
    case SDL_MOUSEMOTION:
        if (!pointers_.steering(kMouse)) return; // only a held stick cares where the mouse goes
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            pointers_.Move(kMouse, toScreen(e.motion.windowID, static_cast<float>(e.motion.x),
                                            static_cast<float>(e.motion.y), false));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointers_.Release(kMouse,
                              toScreen(e.button.windowID, static_cast<float>(e.button.x),
                                       static_cast<float>(e.button.y), false),
                              engine);
        break;
    case SDL_FINGERDOWN:
        pointers_.Press(e.tfinger.fingerId, toScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true),
                        engine);
        break;
    case SDL_FINGERMOTION:
        // As with the mouse, a finger that steers nothing returns early and skips the axis write
        // at the end.
        if (!pointers_.steering(e.tfinger.fingerId)) return;
        pointers_.Move(e.tfinger.fingerId, toScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
        break;
    case SDL_FINGERUP:
        pointers_.Release(e.tfinger.fingerId, toScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true),
                          engine);
        break;
    case SDL_WINDOWEVENT:
        // A release outside a window that lost the focus never arrives: let go of everything.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            pointers_.Cancel();
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index, but in the removal event it is an instance id. The map is
        // therefore keyed by the instance id, which stays with the controller while it is
        // connected.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // SDL counts the opens of a controller, so closing here gives back only the extra one
            // and the stored handle stays valid.
            if (controllers_.count(id)) {
                SDL_GameControllerClose(c);
            } else {
                controllers_[id] = c;
                const char* name = SDL_GameControllerName(c);
                Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
        }
        break;
    default:
        return;
    }
    pointers_.WriteAxes(engine, keys_, stick_);
}

void DesktopInput::BeginFrame(Engine& engine) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    StickInput::Keys keys;
    keys.up = k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP];
    keys.down = k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN];
    keys.left = k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT];
    keys.right = k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT];
    keys.dash = k[SDL_SCANCODE_LSHIFT] || k[SDL_SCANCODE_RSHIFT];
    keys_ = StickInput::FromKeys(keys);

    // Of several controllers, the one pushed furthest steers.
    stick_ = {0.0f, 0.0f};
    for (auto& [id, c] : controllers_) {
        // Raw axes run from -32768 to 32767 with y growing downwards; y is negated so that pushing
        // up is positive.
        const glm::vec2 raw(
            static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f,
            -static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f);
        const glm::vec2 axes = StickInput::FromStick(raw);
        // Squared lengths are enough to compare. On a tie the controller met first, the one with
        // the lower id, keeps steering.
        if (glm::dot(axes, axes) > glm::dot(stick_, stick_)) stick_ = axes;
    }
    pointers_.WriteAxes(engine, keys_, stick_);
}

} // namespace pf::desktop
