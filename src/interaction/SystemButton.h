#pragma once
// A tappable button whose mode is its node's name: the member name of an
// EnumButton value, compared exactly.

#include "platform/Component.h"
#include "platform/Ref.h"

namespace pf {
class Image;
class Label;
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
};
