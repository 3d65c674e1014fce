#pragma once
// Everything on the screen: boxes, buttons, labels, the stick, the markers.

namespace pf {
class Engine;
class Node;
} // namespace pf
class Manager;

// Builds the on-screen layer under canvas and wires the manager's screen
// fields, the SystemText (made here, on a root node "SystemText") and every
// SystemButton. Elements the start-up sequence or later play reveal are left
// hidden; the stick is given to manager.Player when there is one.
void BuildScreen(pf::Engine& engine, Manager& manager, pf::Node& canvas);
