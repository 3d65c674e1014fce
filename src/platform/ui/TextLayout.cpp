#include "platform/ui/TextLayout.h"

#include "platform/ui/Ui.h"

#include <algorithm>

namespace pf {
namespace {

// Characters that must not begin a line.
bool closesLine(char32_t c) {
    switch (c) {
    case U'、':
    case U'。':
    case U'，':
    case U'．':
    case U'！':
    case U'？':
    case U'」':
    case U'』':
    case U'）':
    case U'】':
    case U'ー':
    case U'…':
    case U'ぁ':
    case U'ぃ':
    case U'ぅ':
    case U'ぇ':
    case U'ぉ':
    case U'っ':
    case U'ゃ':
    case U'ゅ':
    case U'ょ':
    case U'ァ':
    case U'ィ':
    case U'ゥ':
    case U'ェ':
    case U'ォ':
    case U'ッ':
    case U'ャ':
    case U'ュ':
    case U'ョ':
    case U'!':
    case U'?':
    case U'.':
    case U',':
    case U')':
    case U':':
    case U';':
        return true;
    default:
        return false;
    }
}

// Characters that must not end a line.
bool opensLine(char32_t c) {
    switch (c) {
    case U'「':
    case U'『':
    case U'（':
    case U'【':
    case U'〔':
    case U'(':
        return true;
    default:
        return false;
    }
}

bool isWordLetter(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'\'' ||
           c == U'-';
}

struct Item {
    char32_t codepoint;
    int character;
    float size;
    float advance;
};

struct Line {
    std::vector<Item> items;
    float width = 0.0f;
    float size = 0.0f;    // the largest size on the line; an empty line keeps its "\n"'s size
    bool wrapped = false; // begun by a wrap, not by "\n" or the start of the text
};

void measure(Line& line) {
    line.width = 0.0f;
    for (const Item& item : line.items) {
        line.width += item.advance;
        line.size = std::max(line.size, item.size);
    }
}

// A paragraph's last line holding one character reads as a stray: the line
// above gives up characters until the break between them is allowed (the
// new line does not start with closing punctuation, the old one does not end
// with an opening bracket), as long as the line above keeps two.
void mendLoneCharacters(std::vector<Line>& lines) {
    for (size_t i = 1; i < lines.size(); ++i) {
        Line& last = lines[i];
        const bool paragraphEnds = i + 1 == lines.size() || !lines[i + 1].wrapped;
        if (!last.wrapped || !paragraphEnds || last.items.size() != 1) continue;
        Line& above = lines[i - 1];
        std::vector<Item> moved;
        size_t keep = above.items.size();
        do {
            --keep;
        } while (keep > 2 &&
                 (closesLine(above.items[keep].codepoint) || opensLine(above.items[keep - 1].codepoint)));
        if (keep < 2) continue;
        last.items.insert(last.items.begin(), above.items.begin() + static_cast<long>(keep),
                          above.items.end());
        above.items.resize(keep);
        measure(above);
        measure(last);
    }
}

} // namespace

std::u32string TextLayout::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok || c > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

TextLayout::Result TextLayout::Layout(const std::vector<TextRun>& runs, const Metrics& metrics, float scale,
                                      float width, float height, TextAlignment alignment) {
    std::vector<Line> lines(1);
    for (const TextRun& run : runs) {
        const float size = run.size * scale;
        int character = run.firstCharacter;
        for (char32_t c : DecodeUtf8(run.text)) {
            Line* line = &lines.back();
            line->size = std::max(line->size, size);
            if (c == U'\n') {
                lines.emplace_back();
                ++character;
                continue;
            }
            const float advance = metrics.advance ? metrics.advance(c, size) : size;
            if (width > 0.0f && !line->items.empty() && line->width + advance > width && !closesLine(c) &&
                c != U' ') {
                Line next;
                next.wrapped = true;
                // A Latin word in progress moves down whole, when the line has room to give it up.
                size_t start = line->items.size();
                if (isWordLetter(c)) {
                    while (start > 0 && isWordLetter(line->items[start - 1].codepoint))
                        --start;
                    if (start == 0) start = line->items.size();
                }
                // An opening bracket goes down with what it opens.
                while (start > 1 && opensLine(line->items[start - 1].codepoint))
                    --start;
                next.items.assign(line->items.begin() + static_cast<long>(start), line->items.end());
                line->items.resize(start);
                measure(next);
                measure(*line);
                lines.push_back(std::move(next));
                line = &lines.back();
                line->size = std::max(line->size, size);
            }
            line->items.push_back({c, character, size, advance});
            line->width += advance;
            ++character;
        }
    }

    if (width > 0.0f) mendLoneCharacters(lines);

    Result result;
    result.lines = static_cast<int>(lines.size());
    const float gap = metrics.lineGap;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Trailing spaces do not count toward where a line is placed.
        Line& line = lines[i];
        for (auto it = line.items.rbegin(); it != line.items.rend() && it->codepoint == U' '; ++it)
            line.width -= it->advance;
        result.width = std::max(result.width, line.width);
        result.height += line.size * (metrics.ascender + metrics.descender) +
                         (i + 1 < lines.size() ? line.size * gap : 0.0f);
    }

    const int column = static_cast<int>(alignment) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;    // 0 top, 1 middle, 2 bottom
    float y = row == 0 ? 0.0f : row == 1 ? (height - result.height) * 0.5f : height - result.height;
    for (const Line& line : lines) {
        const float baseline = y + line.size * metrics.ascender;
        float x = column == 0 ? 0.0f : column == 1 ? (width - line.width) * 0.5f : width - line.width;
        for (const Item& item : line.items) {
            result.glyphs.push_back({item.codepoint, item.character, item.size, x, baseline});
            x += item.advance;
        }
        y += line.size * (metrics.ascender + metrics.descender + gap);
    }
    return result;
}

TextLayout::Result TextLayout::LayoutIn(const UiItem& item, const Label& label, const Metrics& metrics) {
    const Rect& r = item.rect;
    return Layout(label.VisibleRuns(), metrics, Ui::ScaleFactor(*item.node), r.width, r.height,
                  label.alignment);
}

glm::vec2 TextLayout::Pen(const UiItem& item, const PlacedGlyph& glyph) {
    const Rect& r = item.rect;
    return {r.x + glyph.x, r.y + r.height - glyph.baseline};
}

} // namespace pf
