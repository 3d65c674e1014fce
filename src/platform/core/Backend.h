#pragma once
// What a platform backend (desktop window, phone, browser) plugs into the frame
// loop. With no backend set the engine runs headless: the platform models
// (images, labels, sounds, the joystick) are only held, never drawn or played.

namespace pf {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    // Reads devices into the platform models (joystick axes, taps).
    virtual void PollInput(Engine& engine) = 0;
    // Draws the scene. Must not change it.
    virtual void Render(Engine& engine) = 0;
};

} // namespace pf
