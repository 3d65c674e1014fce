/*
 * Collects the browser's touch, mouse and key events and turns them into pointer calls and stick
 * axes once a frame. The callbacks reach the WebInput through their data pointer and only record:
 * pointer events go into events_, held keys into keys_. Apply then replays events_ in order,
 * scaled to drawing pixels, and reads keys_ as it stands at that moment. Cancel drops both, along
 * with the mouse and pointer state, when the window loses focus or the page is hidden.
 */
#include "platform/web/WebInput.h"

#include "platform/ui/StickInput.h"

#include <emscripten/html5.h>

namespace pf::web {
namespace {

constexpr const char* kCanvas = "#canvas";

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* input = static_cast<WebInput*>(data);
    // A cancelled touch falls through to Release as well, so a finger the browser takes away does
    // not stay pressed.
    const WebInput::Event::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebInput::Event::Press
                                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebInput::Event::Move
                                                                            : WebInput::Event::Release;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list holds the fingers still resting too. With finger 0 down and finger 1 landing,
        // numTouches is 2 but only finger 1 has changed; without this check finger 0 would be
        // pressed twice.
        if (!t.isChanged) continue;
        input->Queue({kind, t.identifier, static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
    }
    return true; // no scrolling, zooming or mouse made of the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* input = static_cast<WebInput*>(data);
    // Only the main button counts. Moves are let through because they report no button change.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        input->mouseHeld = true;
        input->Queue({WebInput::Event::Press, WebInput::kMouse, x, y});
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (input->mouseHeld) input->Queue({WebInput::Event::Move, WebInput::kMouse, x, y});
    } else if (input->mouseHeld) {
        // The release is heard across the whole document, so one whose press never reached the
        // canvas is dropped by the mouseHeld test.
        input->mouseHeld = false;
        input->Queue({WebInput::Event::Release, WebInput::kMouse, x, y});
    }
    return true;
}

// These codes name physical keys, whatever the keyboard layout. A key that Apply looks up must be
// listed here too, or it never gets into keys_.
bool isGameKey(const std::string& code) {
    return code == "KeyW" || code == "KeyA" || code == "KeyS" || code == "KeyD" || code == "ArrowUp" ||
           code == "ArrowDown" || code == "ArrowLeft" || code == "ArrowRight" || code == "ShiftLeft" ||
           code == "ShiftRight";
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    const std::string code = e->code;
    if (!isGameKey(code)) return false; // the browser keeps its own keys
    static_cast<WebInput*>(data)->SetKey(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return true;
}

} // namespace

void WebInput::Listen() {
    emscripten_set_touchstart_callback(kCanvas, this, true, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, true, onMouse);
    // Moves and releases anywhere on the page: a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    // Once focus is gone the keyup goes elsewhere, and a held key would walk on without end.
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                 [](int, const EmscriptenFocusEvent*, void* data) -> EM_BOOL {
                                     static_cast<WebInput*>(data)->Cancel();
                                     return false;
                                 });
}

// A set makes the repeated keydowns of a held key harmless. A key pressed and released between two
// frames leaves no trace.
void WebInput::SetKey(const std::string& code, bool down) {
    if (down) {
        keys_.insert(code);
    } else {
        keys_.erase(code);
    }
}

void WebInput::Cancel() {
    events_.clear();
    keys_.clear();
    // Otherwise the next mouseup would queue a Release for a press already dropped.
    mouseHeld = false;
    pointers_.Cancel();
}

void WebInput::Apply(Engine& engine, int widthPx, int heightPx) {
    double cssW = 1.0, cssH = 1.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    // A canvas 400 CSS pixels wide and drawn at 800 gives sx = 2, so x = 100 lands at 200. A
    // canvas without a size divides by 1 instead of 0.
    const float sx = static_cast<float>(widthPx / (cssW > 0.0 ? cssW : 1.0));
    const float sy = static_cast<float>(heightPx / (cssH > 0.0 ? cssH : 1.0));
    for (const Event& e : events_) {
        // The platform's screen has its origin at the bottom left.
        const glm::vec2 at{e.x * sx, static_cast<float>(heightPx) - e.y * sy};
        switch (e.kind) {
        case Event::Press:
            pointers_.Press(e.id, at, engine);
            break;
        case Event::Move:
            pointers_.Move(e.id, at);
            break;
        case Event::Release:
            pointers_.Release(e.id, at, engine);
            break;
        }
    }
    events_.clear();
    // Either key of a pair is enough: letting go of W while the up arrow is down keeps walking.
    const auto held = [this](const char* a, const char* b) { return keys_.count(a) || keys_.count(b); };
    StickInput::Keys keys;
    keys.up = held("KeyW", "ArrowUp");
    keys.down = held("KeyS", "ArrowDown");
    keys.left = held("KeyA", "ArrowLeft");
    keys.right = held("KeyD", "ArrowRight");
    keys.dash = held("ShiftLeft", "ShiftRight");
    pointers_.WriteAxes(engine, StickInput::FromKeys(keys), glm::vec2(0.0f));
}

} // namespace pf::web
