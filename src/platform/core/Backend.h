#pragma once
// What a platform backend (desktop window, phone, browser) plugs into the frame
// loop. With no backend set the engine runs headless: the platform models
// (images, labels, sounds, the joystick) are only held, never drawn or played.

namespace pf {

class Engine;

// When a bench asks a windowed backend to wait for every picture: the moments
// of its last frame's drawing, in seconds of the backend's clock.
struct FrameMarks {
    double renderStart = 0.0; // Render began
    double submitted = 0.0;   // every draw call of the frame made
    double drawn = 0.0;       // the GPU has finished the picture (before it is shown)
};

class Backend {
public:
    virtual ~Backend() = default;
    // Reads devices into the platform models (joystick axes, taps).
    virtual void PollInput(Engine& engine) = 0;
    // Draws the scene. Must not change it.
    virtual void Render(Engine& engine) = 0;
};

} // namespace pf
