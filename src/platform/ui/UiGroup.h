#pragma once
// Settings shared by everything below a node of the on-screen layer: an alpha
// that multiplies into every descendant's drawing (see Ui::EffectiveAlpha), and
// switches that stop the buttons below it from being tapped.

#include "platform/core/Component.h"

namespace pf {

class UiGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true; // false: taps pass through everything below
};

} // namespace pf
