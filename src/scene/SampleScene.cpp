#include "scene/SampleScene.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemText.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/RectLayout.h"
#include "platform/UiGroup.h"
#include "scene/EffectScene.h"
#include "scene/WorldScene.h"

#include <glm/glm.hpp>

namespace {

// Screen colours shared by the boxes.
constexpr glm::vec4 kBoxColor{0.07f, 0.09f, 0.12f, 0.78f};
constexpr glm::vec4 kTitleBackground{0.93f, 0.89f, 0.80f, 1.0f};
constexpr glm::vec4 kTitleInk{0.22f, 0.16f, 0.10f, 1.0f};

pf::RectLayout& layout(pf::Node& node, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                       glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    pf::RectLayout& r = node.Add<pf::RectLayout>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    r.pivot = pivot;
    return r;
}

pf::Node& uiNode(pf::Engine& engine, std::string name, pf::Node& parent) {
    pf::Node& n = engine.CreateNode(std::move(name), &parent);
    n.SetLayer(pf::Layer::UI);
    return n;
}

// A label inside its box; the box is what gets shown, hidden and animated.
pf::Label& labelInBox(pf::Engine& engine, pf::Node& parent, std::string boxName, std::string labelName,
                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float fontSize) {
    pf::Node& box = uiNode(engine, std::move(boxName), parent);
    layout(box, anchor, anchor, position, size);
    box.Add<pf::Image>().color = kBoxColor;
    pf::Node& text = uiNode(engine, std::move(labelName), box);
    layout(text, {0, 0}, {1, 1}, {0, 0}, {-24, -12});
    pf::Label& label = text.Add<pf::Label>();
    label.fontSize = fontSize;
    return label;
}

pf::UiGroup& buildTitle(pf::Engine& engine, pf::Node& canvas) {
    pf::Node& title = uiNode(engine, "Title", canvas);
    layout(title, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    title.Add<pf::Image>().color = kTitleBackground;
    pf::UiGroup& group = title.Add<pf::UiGroup>();
    pf::Node& name = uiNode(engine, "TextTitle", title);
    layout(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 160});
    pf::Label& label = name.Add<pf::Label>();
    label.text = "Firstfolk";
    label.fontSize = 120;
    label.color = kTitleInk;
    pf::Node& sub = uiNode(engine, "TextSubtitle", title);
    layout(sub, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {900, 60});
    pf::Label& subLabel = sub.Add<pf::Label>();
    subLabel.text = "はじまりのひとびと";
    subLabel.fontSize = 44;
    subLabel.color = kTitleInk;
    return group;
}

SystemText& buildTexts(pf::Engine& engine, pf::Node& canvas, Manager& manager) {
    SystemText& text = engine.CreateNode("SystemText").Add<SystemText>();
    text.Manager = &manager;
    text.TextNameContinent = &labelInBox(engine, canvas, "BoxNameContinent", "TextNameContinent",
                                         {0.5f, 1.0f}, {0, -60}, {520, 72}, 40);
    text.TextCelebrate =
        &labelInBox(engine, canvas, "BoxCelebrate", "TextCelebrate", {0.5f, 0.5f}, {0, 120}, {900, 96}, 48);
    pf::Label& cost =
        labelInBox(engine, canvas, "BoxCost", "NumCost", {1.0f, 1.0f}, {-150, -60}, {220, 64}, 36);
    text.NumCost = &cost;
    pf::Node& change = uiNode(engine, "NumCost消費", *cost.node().parent());
    layout(change, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, -30}, {200, 48});
    text.NumCost消費 = &change.Add<pf::Label>();
    text.DisCommon =
        &labelInBox(engine, canvas, "BoxDisCommon", "DisCommon", {0.5f, 0.0f}, {0, 200}, {900, 160}, 34);
    pf::Node& clear = uiNode(engine, "IconClear", canvas);
    layout(clear, {0.0f, 1.0f}, {0.0f, 1.0f}, {80, -80}, {64, 64});
    pf::Image& icon = clear.Add<pf::Image>();
    icon.sprite = {"icon-clear"};
    text.IconClear = &icon;
    return text;
}

} // namespace

void BuildSampleScene(pf::Engine& engine) {
    Manager& manager = engine.CreateNode("Manager").Add<Manager>();
    Data& data = engine.CreateNode("Data").Add<Data>();
    manager.Data = &data;

    pf::Node& folder = engine.CreateNode("FolderOriginal");
    manager.FolderOriginal = &folder;
    BuildWorldScene(engine, manager, folder);
    manager.Effect = &BuildEffects(engine, folder);

    pf::Node& canvas = engine.CreateNode("Canvas");
    canvas.SetLayer(pf::Layer::UI);
    canvas.Add<pf::Canvas>();
    manager.SystemText = &buildTexts(engine, canvas, manager);
    // Last, so it covers everything while it fades.
    manager.CanvasGroupTitle = &buildTitle(engine, canvas);
}

void RegisterSampleScene(pf::Engine& engine) {
    engine.RegisterScene(kSampleScene, BuildSampleScene);
}

Manager* FindManager(const pf::Engine& engine) {
    pf::Node* node = engine.Find("Manager");
    return node ? node->Get<Manager>() : nullptr;
}
