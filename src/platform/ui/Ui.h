#pragma once
// Questions and actions on the on-screen layer that span several nodes.
//
// A UI node's place on screen comes from its RectLayout inside its parent's
// rectangle; the top of the layer is the node with the Canvas (or, without
// one, the whole screen at scale 1). A node without a RectLayout takes its
// parent's rectangle. A node's transform scale is applied by the renderer
// about the pivot and does not change the layout rectangle.

#include "platform/core/Node.h"
#include "platform/ui/RectLayout.h"

#include <glm/glm.hpp>

namespace pf::Ui {

// Taps the Button on this node, as a finger on it would: only when the node
// is active in the hierarchy, the button is enabled and interactable, every
// UiGroup above lets taps through and is interactable, and the node is not
// scaled to nothing (a button popping in from zero size cannot be hit yet).
// Calls onClick and tells whether it did.
bool Tap(Node& node);

// The layout that places the node now: its PortraitLayout on a portrait
// screen when it has one, else its RectLayout (or none).
const RectLayout* Layout(const Node& node);
RectLayout* Layout(Node& node);

// The node's layout rectangle in screen pixels.
Rect ScreenRect(const Node& node);

// Screen pixels per reference pixel for this node's canvas; 1 without a canvas.
float ScaleFactor(const Node& node);

// Where the node's pivot lies on screen, in pixels.
glm::vec2 ScreenPosition(const Node& node);
// Moves the node (through its anchored position) so that its pivot lies on
// this screen point. A node without a RectLayout is not moved.
void SetScreenPosition(Node& node, glm::vec2 pixels);

// The product of the alphas of the enabled UiGroups on this node and above it.
float EffectiveAlpha(const Node& node);

// Whether anything of the node can be seen: active in the hierarchy, not
// faded out by its groups, and for a label at least one letter that is not
// transparent (a letter-by-letter reveal keeps the label's own alpha at 0).
bool Visible(const Node& node);

} // namespace pf::Ui
