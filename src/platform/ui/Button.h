#pragma once
// A tappable on-screen button. A tap reaches it through Ui::Tap, which checks
// that the button can be hit at all before calling onClick.

#include "platform/core/Component.h"

#include <functional>

namespace pf {

class Button : public Component {
public:
    std::function<void()> onClick;
    bool interactable = true;
};

} // namespace pf
