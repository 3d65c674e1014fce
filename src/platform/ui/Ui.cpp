/*
 * Works out where a UI node lies, how opaque it is and whether it takes a tap, afresh on each call
 * from the node's components and ancestors. ScreenRect climbs by recursion to the nearest canvas,
 * or past the root to the full screen, then places each layout inside its parent's rectangle on
 * the way back. Nothing is cached here, so a changed layout shows in the next call.
 */
#include "platform/ui/Ui.h"

#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiGroup.h"

namespace pf::Ui {
namespace {

Rect fullScreen() {
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect parentRect(const Node& node) {
    return node.parent() ? ScreenRect(*node.parent()) : fullScreen();
}

// Alphas at or below this draw nothing a player can make out.
constexpr float kUnseen = 0.01f;

} // namespace

bool Tap(Node& node) {
    Button* button = node.Get<Button>();
    if (!button || !button->enabled || !button->interactable || !node.activeInHierarchy()) return false;
    for (const Node* n = &node; n; n = n->parent()) {
        const UiGroup* group = n->Get<UiGroup>();
        // One enabled group that refuses is enough; a group nearer the button cannot override it.
        if (group && group->enabled && (!group->interactable || !group->blocksRaycasts)) return false;
    }
    const glm::vec3 scale = node.lossyScale();
    // Zero on either axis leaves no area to hit, while a negative, mirroring scale still passes.
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    if (!button->onClick) return false;
    button->onClick();
    return true;
}

const RectLayout* Layout(const Node& node) {
    if (Screen::portrait())
        if (const PortraitLayout* portrait = node.Get<PortraitLayout>()) return portrait;
    return node.Get<RectLayout>();
}

RectLayout* Layout(Node& node) {
    return const_cast<RectLayout*>(Layout(static_cast<const Node&>(node)));
}

Rect ScreenRect(const Node& node) {
    // Ends the climb: a canvas node fills the screen even if it has a parent or a layout of its
    // own.
    if (node.Get<Canvas>()) return fullScreen();
    const Rect parent = parentRect(node);
    const RectLayout* layout = Layout(node);
    return layout ? layout->Place(parent, ScaleFactor(node)) : parent;
}

float ScaleFactor(const Node& node) {
    const Canvas* canvas = node.GetInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

glm::vec2 ScreenPosition(const Node& node) {
    const Rect rect = ScreenRect(node);
    const RectLayout* layout = Layout(node);
    const glm::vec2 pivot = layout && !node.Get<Canvas>() ? layout->pivot : glm::vec2(0.5f);
    return rect.min() + glm::vec2(rect.width, rect.height) * pivot;
}

void SetScreenPosition(Node& node, glm::vec2 pixels) {
    RectLayout* layout = Layout(node);
    if (!layout || node.Get<Canvas>()) return;
    // Offsets are stored in reference pixels, so a target 100 screen pixels from the anchor point
    // at a scale factor of 2 is stored as 50.
    layout->anchoredPosition = (pixels - layout->AnchorPoint(parentRect(node))) / ScaleFactor(node);
}

float EffectiveAlpha(const Node& node) {
    float alpha = 1.0f;
    for (const Node* n = &node; n; n = n->parent()) {
        const UiGroup* group = n->Get<UiGroup>();
        if (group && group->enabled) alpha *= group->alpha;
    }
    return alpha;
}

bool Visible(const Node& node) {
    if (!node.activeInHierarchy() || EffectiveAlpha(node) <= kUnseen) return false;
    const Label* label = node.Get<Label>();
    if (!label) return true;
    // A label with no characters falls through the loop and counts as unseen.
    for (int i = 0; i < label->characterCount(); ++i)
        if (label->characterAlpha(i) > kUnseen) return true;
    return false;
}

} // namespace pf::Ui
