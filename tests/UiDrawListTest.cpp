/*
 * Checks the order in which canvas nodes enter the draw list and which button is found under a
 * point. The fixture lays two overlapping buttons on a canvas, and the tests change scales, groups
 * or enabled flags before asking again. Every query builds a new list, so a change shows in the
 * next one without running a frame.
 */
#include "platform/ui/UiDrawList.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectLayout.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pf::Node;
using pf::UiDrawList;

namespace {

// A 1280 x 720 canvas at scale 1 with two overlapping buttons, the second on top.
class UiDrawListTest : public ::testing::Test {
protected:
    // Runs after the member initializers, so both buttons already hang under the canvas node when
    // it receives its Canvas component.
    UiDrawListTest() {
        pf::Screen::SetSize(1280, 720);
        canvas.Add<pf::Canvas>();
    }
    // The screen size is static and outlives the fixture, so it is set again for whatever test
    // runs next.
    ~UiDrawListTest() override { pf::Screen::SetSize(1280, 720); }

    // Both anchors sit on the parent's (0, 0) corner, so positions count from there: centre 200
    // with size 200 spans 100 to 300.
    Node& box(const std::string& name, Node& parent, glm::vec2 centre, glm::vec2 size) {
        Node& n = engine.CreateNode(name, &parent);
        pf::RectLayout& r = n.Add<pf::RectLayout>();
        r.anchorMin = r.anchorMax = {0.0f, 0.0f};
        r.anchoredPosition = centre;
        r.sizeDelta = size;
        return n;
    }
    Node& button(const std::string& name, Node& parent, glm::vec2 centre, glm::vec2 size) {
        Node& n = box(name, parent, centre, size);
        n.Add<pf::Button>().onClick = [this, name] { taps.push_back(name); };
        return n;
    }
    std::string hit(glm::vec2 p) {
        Node* n = UiDrawList::ButtonAt(UiDrawList::Build(engine), p);
        return n ? n->name() : "";
    }

    // The order of these members matters: the engine comes before its nodes, the canvas before its
    // buttons, and Lower before Upper, which makes Upper the later sibling.
    pf::Engine engine;
    Node& outside = engine.CreateNode("Outside");
    Node& canvas = engine.CreateNode("Canvas");
    Node& lower = button("Lower", canvas, {200, 200}, {200, 200});
    Node& upper = button("Upper", canvas, {300, 200}, {200, 200});
    std::vector<std::string> taps;
};

} // namespace

TEST_F(UiDrawListTest, ParentsComeBeforeChildrenAndSiblingsInOrder) {
    // Created after Upper yet expected before it: the list follows the tree, not the order of
    // creation.
    box("LowerChild", lower, {10, 10}, {10, 10});
    box("Hidden", canvas, {0, 0}, {10, 10}).SetActive(false);
    // Active, but with no Canvas above it, so it stays out of the list.
    box("Stray", outside, {0, 0}, {10, 10});
    std::vector<std::string> names;
    for (const pf::UiItem& item : UiDrawList::Build(engine))
        names.push_back(item.node->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Lower", "LowerChild", "Upper"}));
}

TEST_F(UiDrawListTest, TheTopmostButtonUnderThePointIsFound) {
    // Lower covers x from 100 to 300 and Upper from 200 to 400, so they share 200 to 300.
    struct Case {
        glm::vec2 point;
        const char* name;
    } cases[] = {
        {{150, 200}, "Lower"}, // only the lower one is here
        {{250, 200}, "Upper"}, // both: the later sibling lies on top
        {{390, 200}, "Upper"},
        {{600, 600}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit(c.point), c.name) << c.point.x;
}

TEST_F(UiDrawListTest, ScalesShrinkWhatIsDrawnAndHitAboutThePivot) {
    upper.SetLocalScale({0.5f, 0.5f, 1.0f}); // now 100 x 100 around (300, 200)
    // Upper now starts at x = 250, so 240 falls through to Lower.
    EXPECT_EQ(hit({240, 200}), "Lower");
    EXPECT_EQ(hit({260, 200}), "Upper");
    upper.SetLocalScale({0.0f, 0.0f, 0.0f}); // mid press animation: nothing to hit
    // x = 300 is exactly Lower's right edge, which counts as inside.
    EXPECT_EQ(hit({300, 200}), "Lower");

    // A parent's scale carries its children along, about the parent's pivot.
    Node& panel = box("Panel", canvas, {800, 400}, {400, 400});
    Node& inner = button("Inner", panel, {300, 100}, {100, 100}); // centre (900, 300)
    // Inner's centre lies (100, -100) from the panel's pivot at (800, 400). Halved, that is (50,
    // -50), so it is drawn at (850, 350), 50 wide.
    panel.SetLocalScale({0.5f, 0.5f, 1.0f});
    const std::vector<pf::UiItem> items = UiDrawList::Build(engine);
    const pf::Rect drawn = items.back().drawn();
    EXPECT_EQ(items.back().node, &inner);
    EXPECT_FLOAT_EQ(drawn.center().x, 850.0f);
    EXPECT_FLOAT_EQ(drawn.center().y, 350.0f);
    EXPECT_FLOAT_EQ(drawn.width, 50.0f);
    EXPECT_EQ(hit({850, 350}), "Inner");
    // Inner's old centre is now outside its drawn rect, 825 to 875 in x, and the panel has no
    // Button to be found.
    EXPECT_EQ(hit({900, 300}), "");
}

TEST_F(UiDrawListTest, AGroupThatLetsTapsThroughRevealsTheButtonBelow) {
    pf::UiGroup& group = upper.Add<pf::UiGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(hit({250, 200}), "Lower");
    // A disabled group has no say, so Upper blocks again although blocksRaycasts is still false.
    group.enabled = false;
    EXPECT_EQ(hit({250, 200}), "Upper");
    // A disabled button is no target either.
    upper.Get<pf::Button>()->enabled = false;
    EXPECT_EQ(hit({250, 200}), "Lower");
}
