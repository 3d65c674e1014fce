#include "scene/ScreenScene.h"

#include "core/Enums.h"
#include "core/Manager.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemText.h"
#include "interaction/UiFollow.h"
#include "interaction/VillageBoxFade.h"
#include "platform/core/Engine.h"
#include "platform/core/Enum.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiGroup.h"
#include "units/Player.h"

#include <glm/glm.hpp>

#include <string>

namespace {

// Dark translucent boxes, warm accents, light paper for the plates with dark ink.
constexpr glm::vec4 kBox{0.07f, 0.09f, 0.12f, 0.78f};
constexpr glm::vec4 kBoxDeep{0.05f, 0.06f, 0.08f, 0.88f};
constexpr glm::vec4 kPaper{0.98f, 0.95f, 0.88f, 0.95f};
constexpr glm::vec4 kInk{0.22f, 0.16f, 0.10f, 1.0f};
constexpr glm::vec4 kText{1.0f, 0.98f, 0.94f, 1.0f};
constexpr glm::vec4 kTextSoft{0.85f, 0.82f, 0.76f, 1.0f};
constexpr glm::vec4 kAccent{0.96f, 0.58f, 0.2f, 0.96f};
constexpr glm::vec4 kAccentGreen{0.36f, 0.72f, 0.38f, 0.96f};
constexpr glm::vec4 kFruit{1.0f, 0.8f, 0.25f, 1.0f};
constexpr glm::vec4 kTitleBackground{0.93f, 0.89f, 0.80f, 1.0f};
constexpr glm::vec4 kTrack{1.0f, 1.0f, 1.0f, 0.16f};

constexpr float kMargin = 20.0f;
constexpr float kToggle = 96.0f;
// Wide enough for a caption of five characters at the caption size.
constexpr float kMenuButtonWidth = 116.0f;
constexpr float kMenuButton = 96.0f;
constexpr float kGap = 10.0f;
// 12 dp: the smallest text a phone's player reads without effort.
constexpr float kCaption = 22.0f;
// Portrait: the village box between the two menu columns, and its note.
constexpr float kVillageWidthPortrait = 320.0f;
constexpr float kVillageHeight = 176.0f;
constexpr float kVillageNotePortrait = 68.0f;

// Landscape places through the RectLayout; a PortraitLayout is the node's place while the screen is taller
// than wide.
template <class Layout = pf::RectLayout>
Layout& layout(pf::Node& node, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
               glm::vec2 size) {
    Layout& r = node.Add<Layout>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

// A fixed-size node at one anchor point of its parent.
pf::RectLayout& place(pf::Node& node, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    return layout(node, anchor, anchor, pivot, position, size);
}

void portrait(pf::Node& node, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
              glm::vec2 size) {
    layout<pf::PortraitLayout>(node, anchorMin, anchorMax, pivot, position, size);
}

// Fills the parent, inset by `inset` on every side.
pf::RectLayout& fill(pf::Node& node, float inset = 0.0f) {
    return layout(node, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

pf::Node& uiNode(pf::Engine& engine, std::string name, pf::Node& parent) {
    pf::Node& n = engine.CreateNode(std::move(name), &parent);
    n.SetLayer(pf::Layer::UI);
    return n;
}

// No sprite: a plain rectangle of the colour.
pf::Image& image(pf::Node& node, const char* sprite, glm::vec4 color) {
    pf::Image& i = node.Add<pf::Image>();
    if (sprite) i.sprite = {sprite};
    i.color = color;
    return i;
}

pf::Label& label(pf::Node& node, std::string text, float size, glm::vec4 color,
                 pf::TextAlignment alignment = pf::TextAlignment::Center) {
    pf::Label& l = node.Add<pf::Label>();
    l.text = std::move(text);
    l.fontSize = size;
    l.color = color;
    l.alignment = alignment;
    return l;
}

// A tap on the node performs the button's mode. Both live on the node, so
// the reference only reads empty once the click can no longer come.
pf::Button& bindTap(pf::Node& node, SystemButton& b) {
    pf::Button& tap = node.Add<pf::Button>();
    tap.onClick = [button = pf::Ref<SystemButton>(&b)] {
        if (SystemButton* target = button.get()) target->TapThis();
    };
    return tap;
}

// A tappable button: background, icon, optional caption. Its node name is its mode.
SystemButton& button(pf::Engine& engine, Manager& manager, pf::Node& node, const char* background,
                     glm::vec4 color, const pf::Sprite& icon, const char* caption = nullptr) {
    image(node, background, color);
    pf::Node& iconNode = uiNode(engine, "Icon", node);
    if (caption)
        layout(iconNode, {0.2f, 0.3f}, {0.8f, 0.9f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    else
        fill(iconNode, 18.0f);
    pf::Image& iconImage = iconNode.Add<pf::Image>();
    iconImage.sprite = icon;
    iconImage.color = kText;

    SystemButton& b = node.Add<SystemButton>();
    b.ThisIcon = &iconImage;
    b.Manager = &manager;
    if (caption) {
        pf::Node& text = uiNode(engine, "Caption", node);
        layout(text, {0, 0}, {1, 0.3f}, {0.5f, 0.5f}, {0, 6}, {0, 0});
        b.ThisText = &label(text, caption, kCaption, kTextSoft);
    }
    bindTap(node, b);
    return b;
}

SystemButton& toggle(pf::Engine& engine, Manager& manager, pf::Node& group, EnumButton mode,
                     const pf::Sprite& icon) {
    pf::Node& node = uiNode(engine, std::string(pf::EnumName(mode)), group);
    fill(node);
    return button(engine, manager, node, "circle", kBox, icon);
}

// One button of a menu column, at slot `index`; a row in landscape when `row`.
SystemButton& menuButton(pf::Engine& engine, Manager& manager, pf::Node& box, const char* name, int index,
                         bool row, const pf::Sprite& icon, const char* caption) {
    pf::Node& node = uiNode(engine, name, box);
    const glm::vec2 size{kMenuButtonWidth, kMenuButton};
    const glm::vec2 inColumn{0, -kGap - (kMenuButton + kGap) * static_cast<float>(index)};
    if (row) {
        place(node, {0, 0.5f}, {0, 0.5f}, {kGap + (kMenuButtonWidth + kGap) * static_cast<float>(index), 0},
              size);
        portrait(node, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, inColumn, size);
    } else {
        place(node, {0.5f, 1}, {0.5f, 1}, inColumn, size);
    }
    return button(engine, manager, node, "box", {1, 1, 1, 0.1f}, icon, caption);
}

// The size of a menu box holding `count` buttons in a column (or a row).
glm::vec2 columnSize(int count) {
    return {kMenuButtonWidth + 2 * kGap, static_cast<float>(count) * (kMenuButton + kGap) + kGap};
}
glm::vec2 rowSize(int count) {
    return {static_cast<float>(count) * (kMenuButtonWidth + kGap) + kGap, kMenuButton + 2 * kGap};
}

void setIcons(Manager& m) {
    m.IconWeatherRotation = {"icon-weather-rotation"};
    m.IconAnimalChase = {"icon-animal-chase"};
    m.IconRoleChange = {"icon-role-change"};
    m.IconClose = {"icon-close"};
    m.IconSpecial = {"icon-special"};
    m.IconLock = {"icon-lock"};
    m.IconImpossible = {"icon-impossible"};
    m.IconCollectPeople = {"icon-collect-people"};
    m.IconAltitude = {"icon-altitude"};
    m.IconCost = {"icon-cost"};
    m.IconSystem = {"icon-system"};
    m.IconCheck = {"icon-check"};
    m.IconPeople = {"icon-people"};
}

void buildJoystick(pf::Engine& engine, Manager& manager, pf::Node& canvas) {
    pf::Node& node = uiNode(engine, "Joystick", canvas);
    place(node, {0, 0}, {0, 0}, {48, 48}, {220, 220});
    pf::Joystick& stick = node.Add<pf::Joystick>();
    if (manager.Player) manager.Player->Joystick = &stick;
}

// Top centre: the continent's name on a paper plate, its number underneath.
void buildContinent(pf::Engine& engine, SystemText& text, pf::Node& canvas) {
    pf::Node& box = uiNode(engine, "BoxNameContinent", canvas);
    place(box, {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, {360, 104});
    image(box, "box", kPaper);
    pf::Node& name = uiNode(engine, "TextNameContinent", box);
    layout(name, {0, 0.4f}, {1, 1}, {0.5f, 0.5f}, {0, -4}, {-24, 0});
    text.TextNameContinent = &label(name, "", 38, kInk);
    pf::Node& number = uiNode(engine, "NumContinent", box);
    layout(number, {0, 0}, {1, 0.42f}, {0.5f, 0.5f}, {0, 6}, {-24, 0});
    text.NumContinent = &label(number, "", 30, {0, 0, 0, 1});
}

// Left, under the system toggle: the village of the avatar's continent.
void buildVillage(pf::Engine& engine, Manager& manager, SystemText& text, pf::Node& canvas) {
    pf::Node& box = uiNode(engine, "BoxVillage", canvas);
    place(box, {0, 1}, {0, 1}, {kMargin, -kMargin - kToggle - 20}, {280, kVillageHeight});
    // Portrait: high between the menu columns, above the tiles next to the avatar.
    portrait(box, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kMargin - kToggle - 8},
             {kVillageWidthPortrait, kVillageHeight});
    image(box, "box", kBox);

    pf::Node& village = uiNode(engine, "IconVillage", box);
    place(village, {0, 1}, {0, 1}, {14, -12}, {40, 40});
    image(village, "icon-village", kFruit);
    // The level label writes its own "Lv".
    pf::Node& lv = uiNode(engine, "NumVillageLv", box);
    place(lv, {0, 1}, {0, 1}, {62, -10}, {140, 44});
    manager.NumVillageLv = &label(lv, "Lv 0", 34, kText, pf::TextAlignment::Left);
    pf::Node& clear = uiNode(engine, "IconClear", box);
    place(clear, {1, 1}, {1, 1}, {-12, -10}, {44, 44});
    text.IconClear = &image(clear, "icon-clear", kFruit);

    // Two gauges: growth, and the thinner one under it. Each bar lies over its
    // track as a sibling, so that the box itself is the gauge's parent.
    auto gauge = [&](const char* name, float y, float height) -> pf::Image& {
        pf::Node& track = uiNode(engine, std::string(name) + "Track", box);
        layout(track, {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-28, height});
        image(track, "box", kTrack);
        pf::Node& bar = uiNode(engine, name, box);
        layout(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-28, height});
        pf::Image& g = image(bar, "box", {1, 1, 1, 1});
        g.fillAmount = 0.0f;
        return g;
    };
    manager.ImageGaugeVillage = &gauge("ImageGaugeVillage", -62, 20);
    manager.ImageGaugeVillageLv1 = &gauge("ImageGaugeVillageLv1", -90, 10);

    // The people of the village by role.
    struct Role {
        const char* name;
        const char* caption;
        pf::Ref<pf::Label> SystemText::*field;
    };
    const Role roles[] = {
        {"NumManagement", "管理", &SystemText::NumManagement},
        {"NumGathering", "採集", &SystemText::NumGathering},
        {"NumCraft", "工作", &SystemText::NumCraft},
    };
    for (int i = 0; i < 3; ++i) {
        pf::Node& cell = uiNode(engine, std::string(roles[i].name) + "Cell", box);
        layout(cell, {i / 3.0f, 0}, {(i + 1) / 3.0f, 0}, {0.5f, 0}, {0, 12}, {-8, 62});
        pf::Node& caption = uiNode(engine, "Caption", cell);
        layout(caption, {0, 0.55f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        label(caption, roles[i].caption, kCaption, kTextSoft);
        pf::Node& count = uiNode(engine, roles[i].name, cell);
        layout(count, {0, 0}, {1, 0.6f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        text.*roles[i].field = &label(count, "0", 30, kText);
    }

    // The village's advice, a paper note hanging under the box.
    pf::Node& note = uiNode(engine, "BoxVillageText", box);
    place(note, {0, 0}, {0, 1}, {0, -12}, {280, 96});
    portrait(note, {0, 0}, {1, 0}, {0.5f, 1}, {0, -8}, {0, kVillageNotePortrait});
    image(note, "box", kPaper);
    pf::Node& advice = uiNode(engine, "TextVillageText", note);
    fill(advice, 8.0f);
    text.TextVillageText = &label(advice, "", 24, kInk);

    // Fades while its village is drawn under it.
    VillageBoxFade& fade = box.Add<VillageBoxFade>();
    fade.ThisGroup = &box.Add<pf::UiGroup>();
    fade.Manager = &manager;

    // Hidden and empty, as the village box is between villages.
    note.SetActive(false);
    box.SetActive(false);
}

// Bottom right: the touched unit's name and the action on it.
void buildInteraction(pf::Engine& engine, Manager& manager, SystemText& text, pf::Node& canvas) {
    pf::Node& box = uiNode(engine, "BoxInteraction", canvas);
    place(box, {1, 0}, {1, 0}, {-kMargin, kMargin + 8}, {340, 128});
    image(box, "box", kBox);
    pf::Node& name = uiNode(engine, "TextNameObject", box);
    layout(name, {0, 0}, {1, 1}, {0, 0.5f}, {20, 0}, {-150, -16});
    text.TextNameObject = &label(name, "", 34, kText, pf::TextAlignment::Left);
    pf::Node& node = uiNode(engine, "Nothing", box);
    place(node, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {108, 108});
    manager.Button干渉 = &button(engine, manager, node, "circle", kAccent, manager.IconRoleChange);
}

// The tile confirm button, moved over the avatar's tile by its marker.
void buildButtonCheck(pf::Engine& engine, Manager& manager, pf::Node& canvas) {
    pf::Node& node = uiNode(engine, "Nothing", canvas);
    place(node, {0, 0}, {0.5f, 0}, {0, 0}, {104, 104});
    SystemButton& b = button(engine, manager, node, "circle", kAccentGreen, manager.IconPeople);
    UiFollow& follow = node.Add<UiFollow>();
    follow.ThisImage = node.Get<pf::Image>();
    follow.ThisIcon = b.ThisIcon;
    follow.ThisRectTransform = &node;
    follow.Manager = &manager;
    b.ThisUiFollow = &follow;
    // Faded out while a menu is open (HoldTileButton).
    node.Add<pf::UiGroup>();
    manager.ButtonCheck = &b;
}

// The template of a migrant's destination marker: a ring with a person and a badge with the continent number.
// Markers are cloned beside their template, so it lies in a layer of its own
// drawn before the boxes: a migrant's marker never covers a menu or a message.
void buildFollowOutcast(pf::Engine& engine, Manager& manager, pf::Node& canvas) {
    pf::Node& markers = uiNode(engine, "Markers", canvas);
    pf::Node& node = uiNode(engine, "FollowOutcast", markers);
    place(node, {0, 0}, {0.5f, 0.5f}, {0, 0}, {76, 76});
    UiFollow& follow = node.Add<UiFollow>();
    follow.ThisImage = &image(node, "circle", kBoxDeep);
    pf::Node& ring = uiNode(engine, "Ring", node);
    fill(ring);
    image(ring, "ring", kAccent);
    pf::Node& icon = uiNode(engine, "Icon", node);
    fill(icon, 16.0f);
    follow.ThisIcon = &image(icon, "icon-people", kText);
    pf::Node& badge = uiNode(engine, "Badge", node);
    place(badge, {1, 1}, {0.5f, 0.5f}, {-6, -6}, {36, 36});
    follow.ThisBadge = &image(badge, "circle", kAccent);
    pf::Node& number = uiNode(engine, "Text", badge);
    fill(number);
    follow.ThisText = &label(number, "", 22, kText);
    follow.ThisRectTransform = &node;
    follow.Manager = &manager;
    manager.FollowOutcast = &follow;
}

// Top right: the special toggle and, under it, the menu of paid and free actions.
void buildSpecial(pf::Engine& engine, Manager& manager, pf::Node& canvas) {
    pf::Node& group = uiNode(engine, "GroupSpecial", canvas);
    place(group, {1, 1}, {1, 1}, {-kMargin, -kMargin}, {kToggle, kToggle});
    manager.ButtonSpecial = &toggle(engine, manager, group, EnumButton::ButtonSpecialOn, manager.IconSpecial);

    pf::Node& box = uiNode(engine, "BoxSpecialMenu", group);
    place(box, {0.5f, 0}, {0.5f, 1}, {0, -14}, columnSize(4));
    image(box, "box", kBox);
    manager.ButtonCollectPeople =
        &menuButton(engine, manager, box, "ButtonCollectPeople", 0, false, manager.IconCollectPeople, "招集");
    manager.ButtonAltitude =
        &menuButton(engine, manager, box, "ButtonAltitude", 1, false, manager.IconAltitude, "標高");
    menuButton(engine, manager, box, "ButtonResetClimate", 2, false, {"icon-climate"}, "気候");
    manager.ButtonReward =
        &menuButton(engine, manager, box, "ButtonReward", 3, false, manager.IconCost, "広告");
    manager.TransformBoxSpecialMenu = &box;
    box.SetActive(false);
}

// Top left: the system toggle and, beside it (under it in portrait), save and new game.
void buildSystem(pf::Engine& engine, Manager& manager, pf::Node& canvas) {
    pf::Node& group = uiNode(engine, "GroupSystem", canvas);
    place(group, {0, 1}, {0, 1}, {kMargin, -kMargin}, {kToggle, kToggle});
    manager.ButtonSystem = &toggle(engine, manager, group, EnumButton::ButtonSystemOn, manager.IconSystem);

    pf::Node& box = uiNode(engine, "BoxSystemMenu", group);
    place(box, {1, 0.5f}, {0, 0.5f}, {14, 0}, rowSize(2));
    portrait(box, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -14}, columnSize(2));
    image(box, "box", kBox);
    manager.ButtonSave = &menuButton(engine, manager, box, "ButtonSave", 0, true, {"icon-save"}, "セーブ");
    menuButton(engine, manager, box, "ButtonNewGame", 1, true, {"icon-new-game"}, "新しい世界");
    manager.TransformBoxSystemMenu = &box;
    box.SetActive(false);
}

// Left of the special toggle: the fruits of wisdom, and left of it the last
// change, clear of the banner that announces what the fruit was spent on.
void buildCost(pf::Engine& engine, SystemText& text, pf::Node& canvas) {
    pf::Node& box = uiNode(engine, "BoxCost", canvas);
    place(box, {1, 1}, {1, 1}, {-kMargin - kToggle - 16, -kMargin}, {176, kToggle});
    // Portrait: under the system menu's column and the village note, on the left.
    portrait(box, {0, 1}, {0, 1}, {0, 1}, {kMargin, -410}, {176, kToggle});
    image(box, "box", kBox);
    pf::Node& fruit = uiNode(engine, "IconCost", box);
    place(fruit, {0, 0.5f}, {0, 0.5f}, {12, 4}, {56, 56});
    image(fruit, "icon-cost", kFruit);
    pf::Node& caption = uiNode(engine, "TextCost", box);
    layout(caption, {0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {0, 24});
    label(caption, "知恵の実", kCaption, kTextSoft);
    pf::Node& amount = uiNode(engine, "NumCost", box);
    layout(amount, {0, 0.25f}, {1, 1}, {0, 0.5f}, {76, 0}, {-88, 0});
    text.NumCost = &label(amount, "0", 44, kText, pf::TextAlignment::Left);
    pf::Node& change = uiNode(engine, "NumCost消費", box);
    place(change, {0, 0.5f}, {1, 0.5f}, {-10, 0}, {96, 44});
    portrait(change, {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {10, 0}, {96, 44});
    image(change, "box", kPaper);
    text.NumCost消費 = &label(change, "", 30, {1, 0, 0, 1});
}

// Upper middle: the banner of celebrations and news. Narrow enough to pass
// between the village box and the special menu, which are on screen with it;
// the longest banner is twelve characters.
void buildCelebrate(pf::Engine& engine, SystemText& text, pf::Node& canvas) {
    pf::Node& box = uiNode(engine, "BoxCelebrate", canvas);
    place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {620, 104});
    // Portrait: under the avatar, left of the special menu's column; a long banner takes two lines.
    portrait(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-58, -76}, {478, 140});
    image(box, "box", kAccent);
    pf::Node& banner = uiNode(engine, "TextCelebrate", box);
    fill(banner, 14.0f);
    text.TextCelebrate = &label(banner, "", 46, kText);
}

// Bottom centre: the common message, with its confirm button under the text.
void buildDisCommon(pf::Engine& engine, Manager& manager, SystemText& text, pf::Node& canvas) {
    pf::Node& box = uiNode(engine, "BoxDisCommon", canvas);
    place(box, {0.5f, 0}, {0.5f, 0}, {0, kMargin + 8}, {440, 236});
    // Portrait: above the interaction box, right of the stick.
    portrait(box, {1, 0}, {1, 0}, {1, 0}, {-kMargin, 176}, {350, 236});
    image(box, "box", kBoxDeep);
    pf::Node& message = uiNode(engine, "DisCommon", box);
    layout(message, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 52}, {-40, -128});
    text.DisCommon = &label(message, "", 30, kText);

    pf::Node& node = uiNode(engine, "Nothing", box);
    place(node, {0.5f, 0}, {0.5f, 0}, {0, 16}, {220, 88});
    image(node, "box", kAccent);
    pf::Node& icon = uiNode(engine, "Icon", node);
    place(icon, {0, 0.5f}, {0, 0.5f}, {22, 0}, {40, 40});
    pf::Image& iconImage = image(icon, "icon-check", kText);
    pf::Node& caption = uiNode(engine, "Caption", node);
    layout(caption, {0, 0}, {1, 1}, {0.5f, 0.5f}, {24, 0}, {-48, 0});
    SystemButton& b = node.Add<SystemButton>();
    b.ThisIcon = &iconImage;
    b.ThisText = &label(caption, "はい", 30, kText);
    b.Manager = &manager;
    text.ButtonDis = &bindTap(node, b);
    node.SetActive(false);
}

// Over everything, the title included: what happened to the player's data
// or the start. A tap anywhere on it puts it away.
void buildNotice(pf::Engine& engine, SystemText& text, pf::Node& canvas) {
    pf::Node& box = uiNode(engine, "BoxNotice", canvas);
    place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1160, 300});
    // Portrait: the screen's width, taller for the lines the narrower box makes.
    portrait(box, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-2 * kMargin, 560});
    // Nearly opaque: the title or the world under it would blur the text.
    image(box, "box", {kBoxDeep.r, kBoxDeep.g, kBoxDeep.b, 0.97f});
    pf::Node& message = uiNode(engine, "TextNotice", box);
    fill(message, 20.0f);
    text.TextNotice = &label(message, "", 26, kText);
    pf::Button& close = box.Add<pf::Button>();
    close.onClick = [node = pf::Ref<pf::Node>(&box)] {
        if (pf::Node* b = node.get()) b->SetActive(false);
    };
    box.SetActive(false);
}

// Covers the whole screen while the world loads; start-up fades it out or drops it.
void buildTitle(pf::Engine& engine, Manager& manager, pf::Node& canvas) {
    pf::Node& title = uiNode(engine, "Title", canvas);
    fill(title);
    image(title, nullptr, kTitleBackground);
    manager.CanvasGroupTitle = &title.Add<pf::UiGroup>();
    pf::Node& name = uiNode(engine, "TextTitle", title);
    layout(name, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {-40, 140});
    label(name, "Firstfolk", 88, kInk);
    pf::Node& line = uiNode(engine, "Rule", title);
    place(line, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -34}, {220, 4});
    image(line, "box", kAccent);
    pf::Node& sub = uiNode(engine, "TextSubtitle", title);
    layout(sub, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -80}, {-40, 60});
    label(sub, "はじまりのひとびと", 44, kInk);
}

} // namespace

void BuildScreen(pf::Engine& engine, Manager& manager, pf::Node& canvas) {
    SystemText& text = engine.CreateNode("SystemText").Add<SystemText>();
    text.Manager = &manager;
    manager.SystemText = &text;
    setIcons(manager);

    // Drawn in this order: markers under the boxes, messages over everything.
    buildButtonCheck(engine, manager, canvas);
    buildFollowOutcast(engine, manager, canvas);
    buildJoystick(engine, manager, canvas);
    buildContinent(engine, text, canvas);
    buildVillage(engine, manager, text, canvas);
    buildInteraction(engine, manager, text, canvas);
    buildCost(engine, text, canvas);
    buildSpecial(engine, manager, canvas);
    buildSystem(engine, manager, canvas);
    buildCelebrate(engine, text, canvas);
    buildDisCommon(engine, manager, text, canvas);
    // Last, so it covers everything while it fades; only the notice goes over it.
    buildTitle(engine, manager, canvas);
    buildNotice(engine, text, canvas);
}
