#pragma once
// The view's part of the scene: the follow-camera rig with the main camera,
// the screen-wide snow and dust that ride with it, the world marker, and the
// avatar's stick.

namespace pf {
class Engine;
} // namespace pf
class Manager;

// Needs manager.Player (the world's part) and, when the screen layout is
// built, its "Joystick" under the "Canvas"; without one it makes its own.
// Sets manager.SystemCamera and manager.TransformMarkerWorld.
void BuildCamera(pf::Engine& engine, Manager& manager);
