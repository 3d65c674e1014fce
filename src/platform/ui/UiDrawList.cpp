/*
 * Flattens the active canvas trees into a list in drawing order and searches that list backwards
 * for the button under a point. Build looks for canvases from each root, and collect then walks
 * down from a canvas, handing each node's finished transform to its children. Items hold plain
 * node pointers, so a list must not outlive its nodes.
 */
#include "platform/ui/UiDrawList.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiGroup.h"

#include <algorithm>

namespace pf {
namespace {

void collect(Node& node, const UiTransform& parent, int depth, std::vector<UiItem>& out) {
    if (!node.activeSelf()) return;
    UiItem item{&node, Ui::ScreenRect(node), parent, Ui::EffectiveAlpha(node), depth};
    if (depth > 0) {
        // Scale about the pivot, then whatever the ancestors do.
        const glm::vec2 k(node.localScale().x, node.localScale().y);
        const glm::vec2 pivot = Ui::ScreenPosition(node);
        // Keeps the pivot fixed: with pivot 100, scale 0.5 and an unscaled parent the offset is
        // 50, so 100 stays at 100 and 120 lands on 110.
        item.transform.offset = parent.offset + parent.scale * ((glm::vec2(1.0f) - k) * pivot);
        item.transform.scale = parent.scale * k;
    }
    out.push_back(item);
    const UiTransform mine = item.transform;
    for (size_t i = 0; i < node.childCount(); ++i)
        collect(node.child(i), mine, depth + 1, out);
}

void findCanvases(Node& node, std::vector<UiItem>& out) {
    if (!node.activeSelf()) return;
    if (node.Get<Canvas>()) {
        collect(node, UiTransform{}, 0, out);
        // Stops here because collect has already listed everything below, including any nested
        // canvas.
        return;
    }
    for (size_t i = 0; i < node.childCount(); ++i)
        findCanvases(node.child(i), out);
}

bool letsTapsThrough(const Node& node) {
    for (const Node* n = &node; n; n = n->parent()) {
        const UiGroup* group = n->Get<UiGroup>();
        if (group && group->enabled && !group->blocksRaycasts) return true;
    }
    return false;
}

} // namespace

Rect UiTransform::Apply(const Rect& r) const {
    const glm::vec2 a = Apply(r.min());
    const glm::vec2 b = Apply(r.max());
    // A negative scale swaps the corners; sorting them keeps width and height from going negative.
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::vector<UiItem> UiDrawList::Build(const Engine& engine) {
    std::vector<UiItem> out;
    for (const auto& root : engine.roots())
        findCanvases(*root, out);
    return out;
}

Node* UiDrawList::ButtonAt(const std::vector<UiItem>& items, glm::vec2 point) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Button* button = it->node->Get<Button>();
        if (!button || !button->enabled) continue;
        const Rect r = it->drawn();
        if (r.width <= 0.0f || r.height <= 0.0f) continue;
        if (point.x < r.x || point.y < r.y || point.x > r.x + r.width || point.y > r.y + r.height) continue;
        if (letsTapsThrough(*it->node)) continue;
        // A button that is not interactable is still returned, so it covers the buttons beneath
        // it.
        return it->node;
    }
    return nullptr;
}

} // namespace pf
