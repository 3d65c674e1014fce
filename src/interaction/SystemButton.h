#pragma once
// A tappable button whose mode is its node's name: the member name of an
// EnumButton value, compared exactly. A tap performs that mode's action.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Image;
class Label;
struct Sprite;
} // namespace pf
class Manager;
class UiFollow;

class SystemButton : public pf::Component {
public:
    pf::Ref<pf::Image> ThisIcon;
    pf::Ref<pf::Image> ThisGauge;
    pf::Ref<UiFollow> ThisUiFollow;
    pf::Ref<pf::Label> ThisText;
    pf::Ref<::Manager> Manager;

    // Bound to the click of the button on this node. Ends with a sound and,
    // for most modes, a press: the button vanishes and grows back after a delay.
    void TapThis();
};

// Gives a button a mode: the mode's name on its node, and the icon that shows it.
void SetButtonMode(SystemButton& button, EnumButton mode, const pf::Sprite& icon);
// Whether the button's node carries this mode's name now.
bool HasMode(const SystemButton& button, EnumButton mode);

// While a menu holds the world still, the tile button is faded out and refuses
// taps, so nothing is placed under the menu; released, it is as it was.
void HoldTileButton(Manager& manager, bool held);
