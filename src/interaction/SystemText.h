#pragma once
// Writes every on-screen text. Each label sits in a box, its parent node,
// which is what gets shown, hidden and animated.

#include "platform/Component.h"
#include "platform/Ref.h"

namespace pf {
class Button;
class Image;
class Label;
} // namespace pf
class Manager;

class SystemText : public pf::Component {
  public:
    pf::Ref<pf::Label> TextNameObject;
    pf::Ref<pf::Label> TextNameContinent;
    pf::Ref<pf::Label> NumContinent;
    pf::Ref<pf::Label> TextCelebrate;
    pf::Ref<pf::Label> DisCommon;
    pf::Ref<pf::Button> ButtonDis;
    pf::Ref<pf::Label> TextVillageText;
    pf::Ref<pf::Label> NumManagement;
    pf::Ref<pf::Label> NumGathering;
    pf::Ref<pf::Label> NumCraft;
    pf::Ref<pf::Label> NumCost;
    pf::Ref<pf::Label> NumCost消費;
    pf::Ref<pf::Image> IconClear;
    pf::Ref<::Manager> Manager;
};
