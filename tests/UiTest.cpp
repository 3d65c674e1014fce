/*
 * Exercises on-screen nodes through a live engine: text runs and letter alphas, tweens, taps,
 * canvas scaling, rectangle placement, and joystick input. Most tests put components on nodes
 * under one canvas, change a property or the screen size, and read the result back through the
 * component or the Ui functions. Tween tests advance the engine between readings. The screen's
 * size and dp scale are shared by the whole process, so they have to be put back after a test
 * changes them.
 */
#include "platform/ui/Ui.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectLayout.h"
#include "platform/render/Screen.h"
#include "platform/core/Tween.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using pf::Node;
namespace Tweens = pf::Tweens;
namespace Ui = pf::Ui;

namespace {

class UiTest : public ::testing::Test {
protected:
    // The screen size outlives the engine, so it is restored here even when a test stops early at
    // a failed assertion.
    ~UiTest() override { pf::Screen::SetSize(1280, 720); }
    void run(float seconds) { engine.RunFor(seconds, 0.1f); }
    // The engine must be declared before the two references, since members are initialised in
    // order and both are made from it.
    pf::Engine engine;
    Node& canvasNode = engine.CreateNode("Canvas");
    pf::Canvas& canvas = canvasNode.Add<pf::Canvas>();
};

// ---- Label: characters and rich text

TEST_F(UiTest, CharacterCountIsVisibleCodePointsWithLineBreaks) {
    // Counts are in code points, not bytes, and a line break counts as one: the two-line text is 5
    // + 1 + 8 = 14. A tag shown as written counts in full, so the malformed size gives 1 + 10 + 1
    // + 7 = 19.
    struct Case {
        const char* text;
        int count;
    } cases[] = {
        {"", 0},
        {"Meat", 4},
        {"発祥の大陸", 5},
        {"この世界を\nクリアしました！", 14},
        {"3/<size=75%>5</size>", 3},
        {"<size=20>大<size=50%>陸</size></size>", 2},
        {"<b>x</b>", 8},             // unknown tags are shown as written
        {"a<size=big>b</size>", 19}, // a malformed size is no tag, and neither is the unmatched close
        {"1 < 2", 5},
    };
    pf::Label& label = canvasNode.Add<pf::Label>();
    for (const Case& c : cases) {
        label.text = c.text;
        EXPECT_EQ(label.characterCount(), c.count) << c.text;
    }
}

TEST_F(UiTest, SizeTagsSplitTheTextIntoRuns) {
    pf::Label& label = canvasNode.Add<pf::Label>();
    label.fontSize = 40.0f;
    label.text = "3/<size=75%>5</size>";
    const auto& runs = label.VisibleRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "3/");
    EXPECT_FLOAT_EQ(runs[0].size, 40.0f);
    EXPECT_EQ(runs[1].text, "5");
    // 75% of the label's 40 is 30.
    EXPECT_FLOAT_EQ(runs[1].size, 30.0f);
    // The index counts visible characters, so it is 2, although the 5 stands at byte 12 of the
    // source text.
    EXPECT_EQ(runs[1].firstCharacter, 2);
}

TEST_F(UiTest, NestedSizeTagsUsePercentOfTheLabelSizeAndCloseInnermostFirst) {
    pf::Label& label = canvasNode.Add<pf::Label>();
    label.fontSize = 40.0f;
    // The 50% is taken from the label's 40, giving 20, and not from the enclosing 24, which would
    // give 12. The first close returns to 24 and the second to 40; the unknown tag at the end
    // joins the run of the letter before it.
    label.text = "a<size=24>b<size=50%>c</size>d</size>e<i>";
    const auto& runs = label.VisibleRuns();
    ASSERT_EQ(runs.size(), 5u);
    const std::vector<std::pair<std::string, float>> want = {
        {"a", 40.0f}, {"b", 24.0f}, {"c", 20.0f}, {"d", 24.0f}, {"e<i>", 40.0f}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(runs[i].text, want[i].first);
        EXPECT_FLOAT_EQ(runs[i].size, want[i].second);
    }
}

TEST_F(UiTest, WithoutRichTextTagsAreCharacters) {
    pf::Label& label = canvasNode.Add<pf::Label>();
    label.richText = false;
    label.text = "<size=10>x</size>";
    // With rich text off, the 9 characters of the opening tag, the x and the 7 of the close all
    // count.
    EXPECT_EQ(label.characterCount(), 17);
    ASSERT_EQ(label.VisibleRuns().size(), 1u);
    EXPECT_EQ(label.VisibleRuns()[0].text, "<size=10>x</size>");
}

TEST_F(UiTest, CharacterAlphaFollowsTheColourUntilSetAndResetsWithANewText) {
    pf::Label& label = canvasNode.Add<pf::Label>();
    label.text = "寒い大陸";
    // Only this letter gets an alpha of its own; its neighbours still take theirs from the label's
    // colour.
    label.SetCharacterAlpha(1, 0.25f);
    EXPECT_FLOAT_EQ(label.characterAlpha(0), 1.0f);
    EXPECT_FLOAT_EQ(label.characterAlpha(1), 0.25f);
    EXPECT_FLOAT_EQ(label.characterAlpha(9), 0.0f); // outside the text

    label.text = "寒い大陸"; // the same text keeps the letters as they are
    EXPECT_FLOAT_EQ(label.characterAlpha(1), 0.25f);

    // The new text drops the 0.25 set on letter 1, so every letter follows the colour again.
    label.text = "乾いた大陸";
    for (int i = 0; i < label.characterCount(); ++i)
        EXPECT_FLOAT_EQ(label.characterAlpha(i), 1.0f);
}

TEST_F(UiTest, FadingTheLabelOutThenEachCharacterInRevealsTheText) {
    pf::Label& label = canvasNode.Add<pf::Label>();
    label.text = "発祥";
    // With no duration the label is transparent from the start, and so are its letters, which have
    // no alpha of their own yet. Each letter then fades in by itself while the label's colour
    // stays at zero.
    Tweens::Fade(label, 0.0f, 0.0f);
    for (int i = 0; i < label.characterCount(); ++i)
        Tweens::FadeCharacter(label, i, 1.0f, 1.0f)
            .SetDelay(0.5f + 0.1f * static_cast<float>(i))
            .SetEase(pf::Ease::Linear);
    // Both delays, 0.5 and 0.6 s, are still running, so the letters show the label's alpha.
    run(0.2f);
    EXPECT_FLOAT_EQ(label.color.a, 0.0f);
    EXPECT_FLOAT_EQ(label.characterAlpha(0), 0.0f);
    run(0.8f); // 0.5 s into the first letter, 0.4 s into the second
    EXPECT_NEAR(label.characterAlpha(0), 0.5f, 1e-4);
    EXPECT_NEAR(label.characterAlpha(1), 0.4f, 1e-4);
    // At 1.7 s in all, the second letter's fade, which ends at 0.6 + 1.0 = 1.6 s, is over as well.
    run(0.7f);
    EXPECT_FLOAT_EQ(label.characterAlpha(0), 1.0f);
    EXPECT_FLOAT_EQ(label.characterAlpha(1), 1.0f);
}

// ---- Tweens of the on-screen models

TEST_F(UiTest, FadeAndFillTweensReachTheirEnds) {
    Node& n = engine.CreateNode("Gauge", &canvasNode);
    pf::Image& image = n.Add<pf::Image>();
    pf::UiGroup& group = n.Add<pf::UiGroup>();
    image.fillAmount = 0.0f;
    Tweens::FillAmount(image, 0.5f, 1.0f).SetEase(pf::Ease::Linear);
    Tweens::Color(image, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f).SetEase(pf::Ease::Linear);
    Tweens::Fade(group, 0.0f, 1.0f).SetEase(pf::Ease::Linear);
    // Halfway through, the fill has gone from 0 to half of its 0.5 goal, and green from 1 to half
    // of the way to 0.
    run(0.5f);
    EXPECT_NEAR(image.fillAmount, 0.25f, 1e-4);
    EXPECT_NEAR(image.color.g, 0.5f, 1e-4);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4);
    // At 1.1 s the tweens are past their end and must rest on the goal values without
    // overshooting.
    run(0.6f);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
    EXPECT_EQ(image.color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
}

TEST_F(UiTest, AFadeEndsSilentlyWhenItsNodeIsDestroyed) {
    Node& n = engine.CreateNode("Box", &canvasNode);
    pf::Label& label = n.Add<pf::Label>();
    bool completed = false;
    // The handle is kept so that it can be asked about the tween after the label is gone. The
    // callback must not run, because the fade was cut off and did not finish.
    pf::TweenHandle fade = Tweens::Fade(label, 0.0f, 1.0f).OnComplete([&] { completed = true; });
    run(0.3f);
    engine.Destroy(n);
    run(1.0f);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(UiTest, EffectiveAlphaMultipliesTheGroupsAbove) {
    Node& outer = engine.CreateNode("Outer", &canvasNode);
    Node& inner = engine.CreateNode("Inner", &outer);
    Node& leaf = engine.CreateNode("Leaf", &inner);
    outer.Add<pf::UiGroup>().alpha = 0.5f;
    pf::UiGroup& innerGroup = inner.Add<pf::UiGroup>();
    innerGroup.alpha = 0.4f;
    // The leaf has no group of its own, so this is the product of its ancestors' alphas: 0.5 * 0.4
    // = 0.2.
    EXPECT_FLOAT_EQ(Ui::EffectiveAlpha(leaf), 0.2f);
    // A disabled group is skipped and counts as 1, which leaves the outer 0.5.
    innerGroup.enabled = false;
    EXPECT_FLOAT_EQ(Ui::EffectiveAlpha(leaf), 0.5f);
}

// ---- Buttons

TEST_F(UiTest, TapCallsOnlyAButtonThatCanBeHit) {
    Node& box = engine.CreateNode("Box", &canvasNode);
    Node& n = engine.CreateNode("PutPeple", &box);
    pf::Button& button = n.Add<pf::Button>();
    // The group sits on the button's parent, so the group checks below show that a tap is decided
    // by the ancestors too.
    pf::UiGroup& group = box.Add<pf::UiGroup>();
    int taps = 0;
    button.onClick = [&] { ++taps; };

    EXPECT_TRUE(Ui::Tap(n));
    EXPECT_EQ(taps, 1);

    // From here each step breaks one condition and puts it back, so every refusal has a single
    // cause.
    box.SetActive(false);
    EXPECT_FALSE(Ui::Tap(n));
    box.SetActive(true);

    button.interactable = false;
    EXPECT_FALSE(Ui::Tap(n));
    button.interactable = true;

    group.interactable = false;
    EXPECT_FALSE(Ui::Tap(n));
    group.interactable = true;

    group.blocksRaycasts = false;
    EXPECT_FALSE(Ui::Tap(n));
    group.blocksRaycasts = true;

    n.SetLocalScale(glm::vec3(0.0f)); // popping in from nothing
    EXPECT_FALSE(Ui::Tap(n));
    n.SetLocalScale(glm::vec3(1.0f));

    EXPECT_FALSE(Ui::Tap(box)); // no button there
    EXPECT_TRUE(Ui::Tap(n));
    // Only the first and last taps reached the callback; none of the refused ones did.
    EXPECT_EQ(taps, 2);
}

// ---- Layout

TEST_F(UiTest, ScreenRectPlacesStretchedCornerAndCentredNodes) {
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.scaleMode = pf::CanvasScaleMode::MatchHeight;
    Node& stretch = engine.CreateNode("Stretch", &canvasNode);
    pf::RectLayout& s = stretch.Add<pf::RectLayout>();
    s.anchorMin = {0, 0};
    s.anchorMax = {1, 1};
    // The size is added to the span between the anchors: 1280 - 20 = 1260 wide, and the centred
    // pivot shares the 20 out as 10 on either side.
    s.sizeDelta = {-20, -20}; // 10 reference pixels in from every edge
    Node& corner = engine.CreateNode("Corner", &canvasNode);
    pf::RectLayout& c = corner.Add<pf::RectLayout>();
    // With anchor and pivot both in the far corner, the node's own corner lands at (1270, 710),
    // and its 100 by 50 rectangle starts at (1170, 660).
    c.anchorMin = c.anchorMax = c.pivot = {1, 1};
    c.anchoredPosition = {-10, -10};
    c.sizeDelta = {100, 50};
    Node& centre = engine.CreateNode("Centre", &canvasNode);
    // Anchors and pivot are left as they are, which centres the node: (1280 - 200) / 2 = 540 and
    // (720 - 100) / 2 = 310.
    centre.Add<pf::RectLayout>().sizeDelta = {200, 100};
    Node& plain = engine.CreateNode("Plain", &centre); // no layout: the parent's rectangle

    struct Case {
        int width, height;
        pf::Rect stretch, corner, centre;
    } cases[] = {
        {1280, 720, {10, 10, 1260, 700}, {1170, 660, 100, 50}, {540, 310, 200, 100}},
        // Twice the height: reference pixels are 2 screen pixels.
        {1920, 1440, {20, 20, 1880, 1400}, {1700, 1320, 200, 100}, {760, 620, 400, 200}},
    };
    for (const Case& k : cases) {
        pf::Screen::SetSize(k.width, k.height);
        EXPECT_EQ(Ui::ScreenRect(stretch), k.stretch) << k.width;
        EXPECT_EQ(Ui::ScreenRect(corner), k.corner) << k.width;
        EXPECT_EQ(Ui::ScreenRect(centre), k.centre) << k.width;
        EXPECT_EQ(Ui::ScreenRect(plain), k.centre) << k.width;
    }
}

TEST_F(UiTest, MatchWidthScalesByTheWidth) {
    canvas.scaleMode = pf::CanvasScaleMode::MatchWidth;
    pf::Screen::SetSize(640, 720);
    // 640 is half of the 1280 reference width; the height of 720 plays no part. The 200 by 100
    // node therefore shrinks to 100 by 50.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    Node& n = engine.CreateNode("N", &canvasNode);
    n.Add<pf::RectLayout>().sizeDelta = {200, 100};
    EXPECT_EQ(Ui::ScreenRect(n), (pf::Rect{270, 335, 100, 50}));
}

TEST_F(UiTest, ExpandKeepsTheWholeReferenceAreaOnScreen) {
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.scaleMode = pf::CanvasScaleMode::Expand;
    struct Case {
        int width, height;
        float scale;
    } cases[] = {{1280, 720, 1.0f}, {2560, 1440, 2.0f}, {720, 1280, 720.0f / 1280.0f}, {1280, 1440, 1.0f}};
    // The smaller of the two ratios wins. At 720x1280 they are 0.5625 and about 1.78, and at
    // 1280x1440 they are 1 and 2.
    for (const Case& k : cases) {
        pf::Screen::SetSize(k.width, k.height);
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), k.scale) << k.width << "x" << k.height;
    }
}

// The shorter side of a desktop window counts as 400 dp; a browser says how many pixels a dp is.
TEST_F(UiTest, ShorterSideSizesTheLayoutByDeviceIndependentPixels) {
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.scaleMode = pf::CanvasScaleMode::ShorterSide;
    struct Case {
        int width, height;
        float pixelsPerDp; // 0: the window's own
        float scale;
    } cases[] = {{1280, 720, 0, 1.0f},
                 {720, 1280, 0, 1.0f},
                 {1080, 2340, 0, 1.5f},
                 {800, 600, 0, 600.0f / 720.0f},
                 {1170, 2532, 3.0f, 3.0f * 400.0f / 720.0f}};
    // Without a dp scale the shorter side is divided by 720, so 1080 gives 1.5 whichever way the
    // screen is turned. With 3 pixels per dp, 400 dp stand for the 720: 1200 / 720, where the
    // plain ratio for 1170 would be 1.625.
    for (const Case& k : cases) {
        pf::Screen::SetSize(k.width, k.height);
        pf::Screen::SetDpScale(k.pixelsPerDp);
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), k.scale) << k.width << "x" << k.height;
    }
    // The fixture restores only the size, so the dp scale has to be put back here.
    pf::Screen::SetDpScale(0.0f);

    // A squarish window has less room than the layout needs along its longer side: it shrinks to fit.
    canvas.minimumArea = {1160.0f, 648.0f};
    pf::Screen::SetSize(800, 600);
    // A scale of 600 / 720 would leave 960 units along the width where 1160 are needed, so the
    // width decides.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 800.0f / 1160.0f);
    pf::Screen::SetSize(1080, 2340);
    // This screen offers 720 by 1560 units at 1.5. That is enough only because the minimum area is
    // turned with the screen, its 1160 compared with the longer side.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.5f);
}

TEST_F(UiTest, APortraitLayoutPlacesTheNodeOnlyOnATallScreen) {
    // The shorter side is 720 in both orientations below, so the scale stays 1 and the rectangles
    // differ by layout alone.
    canvas.scaleMode = pf::CanvasScaleMode::ShorterSide;
    Node& n = engine.CreateNode("N", &canvasNode);
    pf::RectLayout& wide = n.Add<pf::RectLayout>();
    wide.anchorMin = wide.anchorMax = wide.pivot = {0, 0};
    wide.sizeDelta = {100, 50};
    pf::PortraitLayout& tall = n.Add<pf::PortraitLayout>();
    tall.anchorMin = tall.anchorMax = tall.pivot = {1, 1};
    tall.sizeDelta = {60, 80};
    pf::Screen::SetSize(1280, 720);
    EXPECT_EQ(Ui::Layout(n), &wide);
    EXPECT_EQ(Ui::ScreenRect(n), (pf::Rect{0, 0, 100, 50}));
    pf::Screen::SetSize(720, 1280);
    EXPECT_EQ(Ui::Layout(n), &tall);
    // The portrait layout's far corner is at (720, 1280), so its 60 by 80 rectangle starts at
    // (660, 1200).
    EXPECT_EQ(Ui::ScreenRect(n), (pf::Rect{660, 1200, 60, 80}));
    // A marker moved on a tall screen moves by the layout that places it there.
    Ui::SetScreenPosition(n, {300, 400});
    EXPECT_EQ(Ui::ScreenPosition(n), glm::vec2(300, 400));
    // The wide layout keeps its position, so the move does not carry over when the screen is wide
    // again.
    EXPECT_EQ(wide.anchoredPosition, glm::vec2(0, 0));
}

// What the screenshot test asks of a label: letters a player can see.
TEST_F(UiTest, ALabelIsVisibleByItsLettersNotItsColour) {
    pf::Label& label = canvasNode.Add<pf::Label>();
    struct Case {
        const char* text;
        float colourAlpha;
        float letterAlpha; // set on every letter after the colour; < 0 leaves them
        bool visible;
    } cases[] = {
        // A new text each time, so no letter keeps an alpha of the case before.
        {"発祥の大陸", 1.0f, -1.0f, true},  {"寒い大陸", 0.0f, 1.0f, true}, // revealed letter by letter
        {"乾いた大陸", 0.0f, -1.0f, false}, {"採集者", 1.0f, 0.0f, false},  {"", 1.0f, -1.0f, false},
    };
    for (const Case& k : cases) {
        // The text must come first, because a new text resets the letters' alphas, and the letters
        // last, so that they override the colour.
        label.text = k.text;
        label.color.a = k.colourAlpha;
        if (k.letterAlpha >= 0.0f)
            for (int i = 0; i < label.characterCount(); ++i)
                label.SetCharacterAlpha(i, k.letterAlpha);
        EXPECT_EQ(Ui::Visible(canvasNode), k.visible) << "\"" << k.text << "\" " << k.colourAlpha;
    }
    // The last case left an empty text, so this one starts with fresh, opaque letters, and the
    // inactive node is the only reason to be hidden.
    label.text = "寒い大陸";
    label.color.a = 1.0f;
    canvasNode.SetActive(false);
    EXPECT_FALSE(Ui::Visible(canvasNode));
}

TEST_F(UiTest, SetScreenPositionPutsThePivotOnThePoint) {
    pf::Screen::SetSize(1920, 1440);
    Node& parent = engine.CreateNode("Panel", &canvasNode);
    pf::RectLayout& p = parent.Add<pf::RectLayout>();
    // The panel is placed off the canvas's corner while the marker keeps its own anchors, so the
    // conversion has to undo the parent's rectangle as well as the canvas scale.
    p.anchorMin = p.anchorMax = {0, 0};
    p.pivot = {0, 0};
    p.anchoredPosition = {50, 50};
    Node& marker = engine.CreateNode("Marker", &parent);
    pf::RectLayout& m = marker.Add<pf::RectLayout>();
    // An uneven pivot shows that the point is the pivot and not the rectangle's centre.
    m.pivot = {0.5f, 0.0f};
    Ui::SetScreenPosition(marker, {900, 400});
    const glm::vec2 at = Ui::ScreenPosition(marker);
    // Going to layout units and back may round, hence the small tolerance.
    EXPECT_NEAR(at.x, 900.0f, 1e-3);
    EXPECT_NEAR(at.y, 400.0f, 1e-3);
}

// ---- Joystick

TEST(JoystickTest, AxesStayInsideTheUnitCircle) {
    pf::Engine engine;
    pf::Joystick& stick = engine.CreateNode("Joystick").Add<pf::Joystick>();
    // The length is 0.5, inside the circle, so the values pass unchanged.
    stick.SetInput(0.3f, -0.4f);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.3f);
    EXPECT_FLOAT_EQ(stick.Vertical(), -0.4f);
    // A length of 5 is scaled down to 1 with the direction kept, giving (0.6, 0.8); limiting each
    // axis by itself would give (1, 1).
    stick.SetInput(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.6f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.8f);
    stick.SetInput(-5.0f, 0.0f);
    EXPECT_FLOAT_EQ(stick.Horizontal(), -1.0f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.0f);
}

} // namespace
