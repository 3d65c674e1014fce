#include "platform/ui/PointerInput.h"

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/StickInput.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <vector>

namespace pf {
namespace {

// Where a press grabs the stick even off its base: the lower left of the screen.
bool inStickCorner(glm::vec2 at) {
    return at.x < 0.4f * static_cast<float>(Screen::width()) &&
           at.y < 0.5f * static_cast<float>(Screen::height());
}

struct StickPlace {
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
};

// The first enabled joystick on a drawn node, and its base as drawn.
std::optional<StickPlace> visibleStick(const std::vector<UiItem>& items) {
    for (const UiItem& item : items) {
        const Joystick* stick = item.node->Get<Joystick>();
        if (!stick || !stick->enabled) continue;
        const Rect r = item.drawn();
        const float radius = 0.5f * std::min(r.width, r.height);
        if (radius <= 0.0f) continue;
        return StickPlace{r.center(), radius};
    }
    return std::nullopt;
}

} // namespace

const std::vector<Ref<Joystick>>& PointerInput::sticks(const Engine& engine) {
    // Every node lies under one of the engine's roots, so a stick is either
    // in the list or made since; one destroyed since is skipped by its reference.
    if (sticksEngine_ == &engine && sticksMade_ == Joystick::Made()) return sticks_;
    sticks_.clear();
    for (const auto& root : engine.roots())
        for (Joystick* stick : root->GetAllInChildren<Joystick>(true))
            sticks_.emplace_back(stick);
    sticksEngine_ = &engine;
    sticksMade_ = Joystick::Made();
    return sticks_;
}

void PointerInput::Press(PointerId id, glm::vec2 at, Engine& engine) {
    const std::vector<UiItem> items = UiDrawList::Build(engine);
    const std::optional<StickPlace> stick = visibleStick(items);
    Pointer pointer;
    if (stick && !steering_ && glm::distance(at, stick->centre) <= stick->radius * 1.25f) {
        pointer.steering = true;
        pointer.origin = stick->centre;
    } else if (Node* button = UiDrawList::ButtonAt(items, at)) {
        pointer.button = button;
    } else if (stick && !steering_ && inStickCorner(at)) {
        pointer.steering = true;
        pointer.origin = at;
    }
    if (pointer.steering) {
        pointer.radius = stick->radius;
        steering_ = id;
        dragOffset_ = at - pointer.origin;
    }
    pointers_[id] = pointer;
}

void PointerInput::Move(PointerId id, glm::vec2 at) {
    auto it = pointers_.find(id);
    if (it != pointers_.end() && it->second.steering && steering_ == id) dragOffset_ = at - it->second.origin;
}

void PointerInput::Release(PointerId id, glm::vec2 at, Engine& engine) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    const Pointer pointer = it->second;
    pointers_.erase(it);
    if (pointer.steering && steering_ == id) {
        steering_.reset();
        dragOffset_ = {0.0f, 0.0f};
        return;
    }
    // A tap counts where it began and ended on the same button, as a click does.
    if (Node* pressed = pointer.button.get()) {
        if (UiDrawList::ButtonAt(UiDrawList::Build(engine), at) == pressed) Ui::Tap(*pressed);
    }
}

void PointerInput::WriteAxes(Engine& engine, glm::vec2 keys, glm::vec2 pad) {
    std::optional<glm::vec2> drag;
    if (steering_) {
        auto it = pointers_.find(*steering_);
        if (it != pointers_.end()) drag = StickInput::FromDrag(dragOffset_, it->second.radius);
    }
    const glm::vec2 axes = StickInput::Combine(drag, keys, pad);
    bool anyShown = false;
    for (const Ref<Joystick>& ref : sticks(engine)) {
        Joystick* stick = ref.get();
        if (!stick) continue;
        // A hidden stick (a menu is open) rests, so nothing walks on by itself once the menu closes.
        const bool shown = stick->isActiveAndEnabled();
        anyShown = anyShown || shown;
        stick->SetInput(shown ? axes.x : 0.0f, shown ? axes.y : 0.0f);
    }
    if (!anyShown && steering_) {
        pointers_.erase(*steering_);
        steering_.reset();
        dragOffset_ = {0.0f, 0.0f};
    }
}

void PointerInput::Cancel() {
    pointers_.clear();
    steering_.reset();
    dragOffset_ = {0.0f, 0.0f};
}

} // namespace pf
