#pragma once
// The browser's input turned into the platform's: touches (each finger a
// pointer of its own, so one steers while another taps) and the mouse go to
// PointerInput; W A S D or the arrow keys walk and Shift dashes. Events
// arrive between frames and are queued; PollInput applies them in order, so
// a tap always meets the scene of the frame it lands in.

#include "platform/ui/PointerInput.h"

#include <glm/glm.hpp>

#include <set>
#include <string>
#include <vector>

namespace pf {
class Engine;
}

namespace pf::web {

class WebInput {
public:
    // Listens on the canvas "#canvas" and, for keys, the window.
    void Listen();
    // Applies the queued events; positions come in CSS pixels of the canvas
    // and are scaled to its drawing size here.
    void Apply(Engine& engine, int widthPx, int heightPx);
    // A hidden page never sees the releases: let go of everything.
    void Cancel();

    struct Event {
        enum Kind { Press, Move, Release } kind;
        PointerInput::PointerId id;
        float x, y; // CSS pixels from the canvas's top left
    };
    void Queue(const Event& event) { events_.push_back(event); }
    void SetKey(const std::string& code, bool down);
    static constexpr PointerInput::PointerId kMouse = INT64_MIN; // touch ids are never this
    bool mouseHeld = false;

private:
    PointerInput pointers_;
    std::vector<Event> events_;
    std::set<std::string> keys_;
};

} // namespace pf::web
