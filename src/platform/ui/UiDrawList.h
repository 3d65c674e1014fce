#pragma once
// The on-screen nodes in the order a renderer draws them and a finger finds
// them. Everything below a node with a Canvas that is active in the hierarchy
// is listed, parents before children and siblings in order, canvases in the
// order of the scene's roots: later items lie on top.
//
// Each item carries the node's layout rectangle and the transform that the
// scales of the node and its on-screen ancestors make, each about its own
// pivot (the pop and press animations are such scales). The canvas node's own
// scale is not used: the canvas already maps reference pixels to the screen.

#include "platform/ui/RectLayout.h"

#include <glm/glm.hpp>

#include <vector>

namespace pf {

class Engine;
class Node;

// A per-axis scale and offset: screen point = offset + scale * layout point.
struct UiTransform {
    glm::vec2 scale{1.0f, 1.0f};
    glm::vec2 offset{0.0f, 0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return offset + scale * p; }
    Rect Apply(const Rect& r) const;
};

struct UiItem {
    Node* node = nullptr;
    Rect rect; // the layout rectangle, before scales
    UiTransform transform;
    float alpha = 1.0f; // Ui::EffectiveAlpha of the node
    int depth = 0;      // 0 for the canvas node

    Rect drawn() const { return transform.Apply(rect); }
};

class UiDrawList {
public:
    static std::vector<UiItem> Build(const Engine& engine);
    // The topmost item with an enabled Button whose drawn rectangle holds the
    // point (screen pixels, origin bottom left), skipping buttons below a
    // group that lets taps through; null when none. Whether the button takes
    // the tap is then Ui::Tap's answer.
    static Node* ButtonAt(const std::vector<UiItem>& items, glm::vec2 point);
};

} // namespace pf
