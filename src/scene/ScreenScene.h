#pragma once
// Everything on the screen: boxes, buttons, labels, the stick, the markers.
//
// Sizes are reference pixels of a canvas whose shorter side is 720 of them
// and 400 dp (ShorterSide): 1.8 of them make a dp. Every button is at least
// 48 dp (86.4) and every caption 12 dp (21.6), in either orientation. Landscape
// keeps the boxes in the corners and along the edges; portrait stacks the
// menus as columns under their toggles, puts the village box between them at
// the top, clear of the tiles around the avatar, and the messages above the
// stick and the interaction box.

#include <glm/glm.hpp>

namespace pf {
class Engine;
class Node;
} // namespace pf
class Manager;

// The least room the layout needs, in reference pixels along the longer and
// the shorter side; see pf::Canvas::minimumArea.
inline constexpr glm::vec2 kScreenMinimumArea{1160.0f, 648.0f};

// Builds the on-screen layer under canvas and wires the manager's screen
// fields, the SystemText (made here, on a root node "SystemText") and every
// SystemButton. Elements the start-up sequence or later play reveal are left
// hidden; the stick is given to manager.Player when there is one.
void BuildScreen(pf::Engine& engine, Manager& manager, pf::Node& canvas);
