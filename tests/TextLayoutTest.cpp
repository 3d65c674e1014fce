#include "platform/TextLayout.h"

#include "platform/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pf::PlacedGlyph;
using pf::TextAlignment;
using pf::TextLayout;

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
        {"今は使用できません", 40.0f, {U"今は使用", U"できませ", U"ん"}},
        {"セーブしますか？", 40.0f, {U"セーブし", U"ますか？"}},
        {"ありがとう。", 50.0f, {U"ありがとう。"}},        // the stop hangs past the edge
        {"see the bison", 90.0f, {U"see the ", U"bison"}}, // words move down whole
        {"abcdefgh", 30.0f, {U"abc", U"def", U"gh"}},      // a word wider than the line breaks anyway
        {"今は使用できません", 0.0f, {U"今は使用できません"}},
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
