#pragma once
// Writes every on-screen text. Each label sits in a box, its parent node,
// which is what gets shown, hidden and animated.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <optional>
#include <string>

namespace pf {
class Button;
class Image;
class Label;
class Node;
} // namespace pf
class ControlVillage;
class Manager;
class Tile;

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
    // The notice over everything: what went wrong with the saved data or the
    // start, and where the player's data was kept. A tap on its box closes it.
    pf::Ref<pf::Label> TextNotice;

    // Pops TRANS onto the screen from zero width, height or size over 0.5 s
    // of unscaled time after FLOAT遅延 seconds; the node is active at once.
    void DOScaleX(pf::Node& TRANS, float FLOAT遅延);
    void DOScaleY(pf::Node& TRANS, float FLOAT遅延);
    void DOScale(pf::Node& TRANS, float FLOAT遅延);
    // Writes NAME (none: no text) and reveals it letter by letter.
    void SetTextName(const std::optional<std::string>& NAME, pf::Label& TEXTMESH);
    // The banner: shows TEXT for 6 s, then closes with a sound.
    void SetCelebrate(const std::string& TEXT);
    // Shows TEXT in the label's box, or hides the box when there is none. On
    // the common box ENUM names what its confirm button does (Nothing: no button).
    void SetDis(const std::optional<std::string>& TEXT, pf::Label& TEXTMESH, float FLOAT遅延,
                EnumButton ENUM);
    // The village box's advice, or none.
    std::optional<std::string> CheckAdviceVillageText(const ControlVillage& VILLAGE);
    // The name and number of the continent the avatar has just entered.
    void SetTextContinent(const Tile& TILE対象);
    // Adds INT変化量 to the currency, shows the change for 3 s and stores the amount.
    // The currency saturates at the ends of an int instead of wrapping.
    void ChangeCost(int INT変化量);

    // Pops the notice box with TEXT; it stays until tapped.
    void ShowNotice(const std::string& TEXT);
};
