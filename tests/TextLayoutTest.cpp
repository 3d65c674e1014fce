#include "platform/ui/TextLayout.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectLayout.h"
#include "platform/render/Screen.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using pf::Node;
using pf::PlacedGlyph;
using pf::TextAlignment;
using pf::TextLayout;
using pf::UiDrawList;

namespace {

// Every character as wide as its size, a line 1.1 sizes apart: easy to reckon with.
TextLayout::Metrics square() {
    TextLayout::Metrics m;
    m.advance = [](char32_t, float size) { return size; };
    m.ascender = 0.8f;
    m.descender = 0.2f;
    m.lineGap = 0.1f;
    return m;
}

TextLayout::Result layOut(const std::string& text, float width, float height,
                          TextAlignment alignment = TextAlignment::TopLeft, float fontSize = 10.0f) {
    pf::Label label;
    label.text = text;
    label.fontSize = fontSize;
    return TextLayout::Layout(label.VisibleRuns(), square(), 1.0f, width, height, alignment);
}

// The text of each line, read back from the baselines.
std::vector<std::u32string> lines(const TextLayout::Result& r) {
    std::vector<std::u32string> out;
    float baseline = -1.0f;
    for (const PlacedGlyph& g : r.glyphs) {
        if (g.baseline != baseline) out.emplace_back();
        baseline = g.baseline;
        out.back() += g.codepoint;
    }
    return out;
}

} // namespace

TEST(TextLayoutTest, LineBreaksStartNewLinesAndKeepCharacterNumbers) {
    const TextLayout::Result r = layOut("この世界を\nクリアしました！", 0.0f, 100.0f);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(lines(r), (std::vector<std::u32string>{U"この世界を", U"クリアしました！"}));
    ASSERT_EQ(r.glyphs.size(), 13u);
    EXPECT_EQ(r.glyphs[4].character, 4);
    EXPECT_EQ(r.glyphs[5].character, 6); // the "\n" is character 5
    EXPECT_FLOAT_EQ(r.glyphs[0].baseline, 8.0f);
    EXPECT_FLOAT_EQ(r.glyphs[5].baseline, 19.0f);
    EXPECT_FLOAT_EQ(r.glyphs[5].x, 0.0f);
    EXPECT_FLOAT_EQ(r.width, 80.0f);
    EXPECT_FLOAT_EQ(r.height, 21.0f);
}

TEST(TextLayoutTest, LongLinesWrapAtTheWidthButNeverBeforeClosingPunctuation) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"今は使用できません", 40.0f, {U"今は使用", U"できま", U"せん"}}, // no line of one character
        {"セーブしますか？", 40.0f, {U"セーブし", U"ますか？"}},
        {"ありがとう。", 50.0f, {U"ありがとう。"}},        // the stop hangs past the edge
        {"see the bison", 90.0f, {U"see the ", U"bison"}}, // words move down whole
        {"abcdefgh", 30.0f, {U"abc", U"def", U"gh"}},      // a word wider than the line breaks anyway
        {"今は使用できません", 0.0f, {U"今は使用できません"}},
        {"ミャンマー", 20.0f, {U"ミャ", U"ンマー"}}, // small kana and ー never start a line
        {"広告を見て「知恵の実」", 60.0f, {U"広告を見て", U"「知恵の実」"}}, // 「 never ends one
        {"ああああ、い", 40.0f, {U"あああ", U"あ、い"}}, // the stray takes the comma along, not after it
        {"建材で集落を建てて補修し、食料を届けて住人を増やします",
         130.0f,
         {U"建材で集落を建てて補修し、", U"食料を届けて住人を増やし", U"ます"}},
        {"あい\nう", 20.0f, {U"あい", U"う"}}, // a line of its own by "\n" stays as written
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines(layOut(c.text, c.width, 100.0f)), c.lines) << c.text;
}

TEST(TextLayoutTest, SizeTagsMakeSmallerGlyphsOnTheSameBaseline) {
    const TextLayout::Result r = layOut("3/<size=75%>5</size>", 0.0f, 100.0f, TextAlignment::TopLeft, 40.0f);
    ASSERT_EQ(r.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(r.glyphs[2].size, 30.0f);
    EXPECT_FLOAT_EQ(r.glyphs[2].x, 80.0f);
    EXPECT_EQ(r.glyphs[2].character, 2);
    EXPECT_FLOAT_EQ(r.glyphs[2].baseline, r.glyphs[0].baseline);
    EXPECT_FLOAT_EQ(r.width, 110.0f);
}

TEST(TextLayoutTest, AlignmentPlacesEachLineAndTheBlockInTheRectangle) {
    struct Case {
        TextAlignment alignment;
        float firstX, secondX, firstBaseline;
    } cases[] = {
        // "ab\nabcd" at size 10 in 100 x 50: lines 20 and 40 wide, the block 21 high.
        {TextAlignment::TopLeft, 0, 0, 8},
        {TextAlignment::Center, 40, 30, 14.5f + 8},
        {TextAlignment::BottomRight, 80, 60, 29 + 8},
        {TextAlignment::Top, 40, 30, 8},
        {TextAlignment::Left, 0, 0, 22.5f},
    };
    for (const Case& c : cases) {
        const TextLayout::Result r = layOut("ab\nabcd", 100.0f, 50.0f, c.alignment);
        ASSERT_EQ(r.glyphs.size(), 6u);
        EXPECT_FLOAT_EQ(r.glyphs[0].x, c.firstX) << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(r.glyphs[2].x, c.secondX) << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(r.glyphs[0].baseline, c.firstBaseline) << static_cast<int>(c.alignment);
    }
}

TEST(TextLayoutTest, Utf8DecodesJapaneseAndReplacesBrokenBytes) {
    EXPECT_EQ(TextLayout::DecodeUtf8("大陸"), U"大陸");
    EXPECT_EQ(TextLayout::DecodeUtf8("a\xE5\xA4"), U"a\uFFFD\uFFFD"); // cut short
    EXPECT_EQ(TextLayout::DecodeUtf8("\x80x"), U"\uFFFDx");
    EXPECT_EQ(TextLayout::DecodeUtf8("\xF0\x9F\x8E\x86"), U"\U0001F386");
}

// The letter-by-letter reveal fades characters 0 .. characterCount() - 1: every
// glyph laid out must be one of them, whatever bytes the text holds.
TEST(TextLayoutTest, EveryLaidOutGlyphIsOneOfTheLabelsCharactersEvenForBrokenUtf8) {
    const char* const texts[] = {
        "大陸",
        "\x80\x80\x80",                  // lone continuation bytes
        "a\xE5\xA4",                     // cut short at the end
        "\xE5\xA4\x61\xE5",              // cut short before a letter
        "\xC0\xAF\xFF\xFE",              // bytes never in UTF-8
        "\xE5<size=50%>\xA4\xA7</size>", // a character split by a tag
        "\xF4\x90\x80\x80x",             // beyond U+10FFFF
        "\xE5\xA4\n\x80\n\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        pf::Label label;
        label.text = text;
        const TextLayout::Result r =
            TextLayout::Layout(label.VisibleRuns(), square(), 1.0f, 0.0f, 100.0f, TextAlignment::TopLeft);
        // Line breaks are characters without a glyph.
        const auto breaks = std::count(label.text.begin(), label.text.end(), '\n');
        EXPECT_EQ(label.characterCount(), static_cast<int>(r.glyphs.size() + static_cast<size_t>(breaks)));
        int previous = -1;
        for (const PlacedGlyph& g : r.glyphs) {
            EXPECT_GT(g.character, previous);
            EXPECT_LT(g.character, label.characterCount());
            previous = g.character;
        }
        // Setting the last character's alpha reaches a glyph that is drawn.
        label.SetCharacterAlpha(label.characterCount() - 1, 0.25f);
        EXPECT_FLOAT_EQ(label.characterAlpha(label.characterCount() - 1), 0.25f);
    }
}

namespace {

// A message box under a 1.5x canvas (1920 x 1080 screen): 600 x 300 pixels centred on (960, 240),
// its label inset 30 pixels each side, and a confirm button in its middle.
struct PoppingBox {
    PoppingBox() {
        pf::Screen::SetSize(1920, 1080);
        canvas.Add<pf::Canvas>();
        pf::RectLayout& b = box.Add<pf::RectLayout>();
        b.anchoredPosition = {0.0f, -200.0f};
        b.sizeDelta = {400.0f, 200.0f};
        pf::RectLayout& t = text.Add<pf::RectLayout>();
        t.anchorMin = {0.0f, 0.0f};
        t.anchorMax = {1.0f, 1.0f};
        t.sizeDelta = {-40.0f, -40.0f};
        label.text = "土地の素材を集めます。槍を持つと狩りに出ます";
        label.alignment = TextAlignment::TopLeft;
        button.Add<pf::RectLayout>().sizeDelta = {100.0f, 60.0f};
        button.Add<pf::Button>().onClick = [this] { ++taps; };
    }
    ~PoppingBox() { pf::Screen::SetSize(1280, 720); }

    const pf::UiItem& item(const std::vector<pf::UiItem>& items, const Node& node) const {
        for (const pf::UiItem& i : items)
            if (i.node == &node) return i;
        throw std::runtime_error("not drawn: " + node.name());
    }

    pf::Engine engine;
    Node& canvas = engine.CreateNode("Canvas");
    Node& box = engine.CreateNode("Box", &canvas);
    Node& text = engine.CreateNode("Text", &box);
    pf::Label& label = text.Add<pf::Label>();
    Node& button = engine.CreateNode("Confirm", &box);
    int taps = 0;
};

} // namespace

TEST(TextLayoutTest, AScaledBoxKeepsItsLinesAndScalesThemAboutThePivot) {
    struct Case {
        const char* what;
        glm::vec2 boxScale, boxPivot, textScale;
        glm::vec2 k, fixed; // drawn = fixed + k * (laid - fixed)
    } cases[] = {
        {"unscaled", {1, 1}, {0.5f, 0.5f}, {1, 1}, {1, 1}, {960, 240}},
        {"box popping in x", {0.3f, 1}, {0.5f, 0.5f}, {1, 1}, {0.3f, 1}, {960, 240}},
        {"box popping from its left edge", {0.3f, 1}, {0, 0.5f}, {1, 1}, {0.3f, 1}, {660, 240}},
        {"label popping inside the box", {1, 1}, {0.5f, 0.5f}, {0.3f, 1}, {0.3f, 1}, {960, 240}},
        {"both scaled", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.6f, 1}, {0.3f, 0.5f}, {960, 240}},
        {"box at the start of its pop", {0, 1}, {0.5f, 0.5f}, {1, 1}, {0, 1}, {960, 240}},
    };
    TextLayout::Metrics metrics = square();
    pf::Rect settled;
    TextLayout::Result reference;
    {
        PoppingBox scene;
        const std::vector<pf::UiItem> items = UiDrawList::Build(scene.engine);
        const pf::UiItem& item = scene.item(items, scene.text);
        settled = item.rect;
        reference = TextLayout::LayoutIn(item, scene.label, metrics);
    }
    // 540 pixels hold ten 54-pixel characters; the stop hangs on the first line,
    // and the last line takes two so that "す" is not left alone.
    EXPECT_EQ(lines(reference),
              (std::vector<std::u32string>{U"土地の素材を集めます。", U"槍を持つと狩りに出", U"ます"}));
    ASSERT_FALSE(reference.glyphs.empty());
    EXPECT_FLOAT_EQ(reference.glyphs[0].size, 54.0f);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoppingBox s;
        s.box.SetLocalScale({c.boxScale, 1.0f});
        s.box.Get<pf::RectLayout>()->pivot = c.boxPivot;
        s.box.Get<pf::RectLayout>()->anchoredPosition.x = c.boxPivot.x == 0.0f ? -200.0f : 0.0f;
        s.text.SetLocalScale({c.textScale, 1.0f});
        const std::vector<pf::UiItem> items = UiDrawList::Build(s.engine);
        const pf::UiItem& item = s.item(items, s.text);
        EXPECT_EQ(item.rect, settled);
        const TextLayout::Result laid = TextLayout::LayoutIn(item, s.label, metrics);
        ASSERT_EQ(laid.glyphs.size(), reference.glyphs.size());
        for (size_t i = 0; i < laid.glyphs.size(); ++i) {
            const PlacedGlyph& g = laid.glyphs[i];
            const PlacedGlyph& r = reference.glyphs[i];
            EXPECT_EQ(g.codepoint, r.codepoint);
            EXPECT_EQ(g.size, r.size);
            EXPECT_EQ(g.x, r.x);
            EXPECT_EQ(g.baseline, r.baseline);
            const glm::vec2 pen = TextLayout::Pen(item, g);
            const glm::vec2 drawn = item.transform.Apply(pen);
            const glm::vec2 expected = c.fixed + c.k * (pen - c.fixed);
            EXPECT_NEAR(drawn.x, expected.x, 1e-3f) << i;
            EXPECT_NEAR(drawn.y, expected.y, 1e-3f) << i;
        }
        const pf::Rect drawnText = item.drawn();
        EXPECT_NEAR(drawnText.width, 540.0f * c.k.x, 1e-3f);
        EXPECT_NEAR(drawnText.height, 240.0f * c.k.y, 1e-3f);

        // The button goes with the box: it takes a finger where it is drawn, and none at no width.
        const glm::vec2 boxPivot = glm::vec2(660, 90) + glm::vec2(600, 300) * c.boxPivot;
        const glm::vec2 centre = boxPivot + c.boxScale * (glm::vec2(960, 240) - boxPivot);
        const pf::Rect drawnButton = s.item(items, s.button).drawn();
        EXPECT_NEAR(drawnButton.center().x, centre.x, 1e-3f);
        EXPECT_NEAR(drawnButton.width, 150.0f * c.boxScale.x, 1e-3f);
        const bool shown = c.boxScale.x > 0.0f;
        EXPECT_EQ(UiDrawList::ButtonAt(items, centre), shown ? &s.button : nullptr);
        EXPECT_EQ(pf::Ui::Tap(s.button), shown);
        EXPECT_EQ(s.taps, shown ? 1 : 0);
    }
}
