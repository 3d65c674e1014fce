#pragma once
// Lays a label's visible runs out in its rectangle: lines end at "\n" and,
// when a width is given, wherever the next character would pass it. Japanese
// may break between any two characters, except that closing punctuation
// ("、", "。", "！", "」", small kana, "ー" and the like) never starts a line
// and an opening bracket ("「" and the like) never ends one; a word of Latin
// letters moves down whole. A wrapped paragraph never ends on a line of one
// character: the line above hands it one or two more. Each line is placed by the label's alignment,
// and the block as a whole sits at the top, middle or bottom of the rectangle.
//
// Positions are in pixels from the top-left corner of the rectangle, y going
// down to each glyph's baseline. Character indices count the code points of
// the visible text, "\n" included, as Label's per-character alpha does.
//
// On screen a label is laid out in its layout rectangle at the canvas's
// scale, never at the size its node's scales draw it: a box popping open
// (its x scale running from 0 to 1) carries finished lines that squeeze and
// stretch with it, instead of wrapping them again every frame.

#include "platform/ui/Label.h"
#include "platform/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace pf {

struct PlacedGlyph {
    char32_t codepoint = 0;
    int character = 0; // index into the label's characters
    float size = 0.0f; // pixels
    float x = 0.0f;
    float baseline = 0.0f;
};

class TextLayout {
public:
    struct Metrics {
        // The advance of a code point at a size in pixels.
        std::function<float(char32_t, float)> advance;
        // Per pixel of size.
        float ascender = 0.88f;
        float descender = 0.12f;
        float lineGap = 0.1f;
    };

    struct Result {
        std::vector<PlacedGlyph> glyphs; // every character but "\n", in reading order
        float width = 0.0f;              // of the widest line
        float height = 0.0f;
        int lines = 0;
    };

    // Invalid bytes become U+FFFD, one per byte.
    static std::u32string DecodeUtf8(std::string_view text);

    // `scale` turns run sizes into pixels; a width of 0 or less never wraps.
    static Result Layout(const std::vector<TextRun>& runs, const Metrics& metrics, float scale, float width,
                         float height, TextAlignment alignment);

    // The label of a draw-list item, laid out in the item's layout rectangle.
    static Result LayoutIn(const UiItem& item, const Label& label, const Metrics& metrics);
    // Where a glyph of LayoutIn starts on its baseline, in screen pixels before
    // the item's transform (which the renderer applies to the glyph's quad).
    static glm::vec2 Pen(const UiItem& item, const PlacedGlyph& glyph);
};

} // namespace pf
