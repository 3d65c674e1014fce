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
namespace {

// Where a press grabs the stick even off its base: the lower left of the screen.
bool inStickCorner(glm::vec2 at) {
    return at.x < 0.4f * static_cast<float>(Screen::width()) &&
           at.y < 0.5f * static_cast<float>(Screen::height());
}

struct StickPlace {
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
};

// The first enabled joystick on a drawn node, and its base as drawn.
std::optional<StickPlace> visibleStick(const std::vector<UiItem>& items) {
    for (const UiItem& item : items) {
        const Joystick* stick = item.node->Get<Joystick>();
        if (!stick || !stick->enabled) continue;
        const Rect r = item.drawn();
        const float radius = 0.5f * std::min(r.width, r.height);
        if (radius <= 0.0f) continue;
        return StickPlace{r.center(), radius};
    }
    return std::nullopt;
}

std::vector<Joystick*> allSticks(const Engine& engine) {
    std::vector<Joystick*> out;
    for (const auto& root : engine.roots()) {
        auto found = root->GetAllInChildren<Joystick>(true);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

} // namespace

DesktopInput::~DesktopInput() {
    for (auto& [id, controller] : controllers_)
        SDL_GameControllerClose(controller);
}

glm::vec2 DesktopInput::toScreen(uint32_t windowId, float x, float y, bool normalised) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) window = SDL_GL_GetCurrentWindow();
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
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            press(kMouse,
                  toScreen(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                           false),
                  engine);
        break;
    case SDL_MOUSEMOTION:
        if (steering_ != kMouse) return; // only a held stick cares where the mouse goes
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            move(kMouse, toScreen(e.motion.windowID, static_cast<float>(e.motion.x),
                                  static_cast<float>(e.motion.y), false));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            release(kMouse,
                    toScreen(e.button.windowID, static_cast<float>(e.button.x),
                             static_cast<float>(e.button.y), false),
                    engine);
        break;
    case SDL_FINGERDOWN:
        press(e.tfinger.fingerId, toScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true), engine);
        break;
    case SDL_FINGERMOTION:
        if (steering_ != e.tfinger.fingerId) return;
        move(e.tfinger.fingerId, toScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
        break;
    case SDL_FINGERUP:
        release(e.tfinger.fingerId, toScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true), engine);
        break;
    case SDL_WINDOWEVENT:
        // A release outside a window that lost the focus never arrives: let go of everything.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            pointers_.clear();
            steering_.reset();
            dragOffset_ = {0.0f, 0.0f};
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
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
    writeAxes(engine);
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
        const glm::vec2 raw(
            static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f,
            -static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f);
        const glm::vec2 axes = StickInput::FromStick(raw);
        if (glm::dot(axes, axes) > glm::dot(stick_, stick_)) stick_ = axes;
    }
    writeAxes(engine);
}

void DesktopInput::press(PointerId id, glm::vec2 at, Engine& engine) {
    const std::vector<UiItem> items = UiDrawList::Build(engine);
    const std::optional<StickPlace> stick = visibleStick(items);
    Pointer pointer;
    if (stick && !steering_ && glm::distance(at, stick->centre) <= stick->radius * 1.25f) {
        pointer.steering = true;
        pointer.origin = stick->centre;
    } else if (Node* button = UiDrawList::ButtonAt(items, at)) {
        pointer.button = button;
    } else if (stick && !steering_ && inStickCorner(at)) {
        pointer.steering = true;
        pointer.origin = at;
    }
    if (pointer.steering) {
        pointer.radius = stick->radius;
        steering_ = id;
        dragOffset_ = at - pointer.origin;
    }
    pointers_[id] = pointer;
}

void DesktopInput::move(PointerId id, glm::vec2 at) {
    auto it = pointers_.find(id);
    if (it != pointers_.end() && it->second.steering && steering_ == id) dragOffset_ = at - it->second.origin;
}

void DesktopInput::release(PointerId id, glm::vec2 at, Engine& engine) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    const Pointer pointer = it->second;
    pointers_.erase(it);
    if (pointer.steering && steering_ == id) {
        steering_.reset();
        dragOffset_ = {0.0f, 0.0f};
        return;
    }
    // A tap counts where it began and ended on the same button, as a click does.
    if (Node* pressed = pointer.button.get()) {
        if (UiDrawList::ButtonAt(UiDrawList::Build(engine), at) == pressed) Ui::Tap(*pressed);
    }
}

void DesktopInput::writeAxes(Engine& engine) {
    std::optional<glm::vec2> drag;
    if (steering_) {
        auto it = pointers_.find(*steering_);
        if (it != pointers_.end()) drag = StickInput::FromDrag(dragOffset_, it->second.radius);
    }
    const glm::vec2 axes = StickInput::Combine(drag, keys_, stick_);
    bool anyShown = false;
    for (Joystick* stick : allSticks(engine)) {
        // A hidden stick (a menu is open) rests, so nothing walks on by itself once the menu closes.
        const bool shown = stick->isActiveAndEnabled();
        anyShown = anyShown || shown;
        stick->SetInput(shown ? axes.x : 0.0f, shown ? axes.y : 0.0f);
    }
    if (!anyShown && steering_) {
        pointers_.erase(*steering_);
        steering_.reset();
        dragOffset_ = {0.0f, 0.0f};
    }
}

} // namespace pf::desktop
