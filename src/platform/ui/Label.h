#pragma once
// An on-screen text label.
//
// Rich text knows one tag, <size=N>…</size>: N is a size in points, or N%
// a percentage of fontSize (not of the enclosing tag); tags nest, and
// </size> returns to the enclosing size. Any other tag, a malformed one, and
// a </size> with nothing open are shown as written.
//
// Characters are the Unicode code points of the visible text (the text with
// its tags removed), spaces and line breaks "\n" included, numbered from 0 in
// reading order; characterCount() is their number. A byte that is not part of
// well-formed UTF-8 is one character of its own, as the layout shows it (U+FFFD).
//
// Per-character alpha behaves like the alpha of the character's vertices: a
// character follows the alpha of `color` until its own alpha is set, and
// keeps that alpha until the text or the colour changes. A new text shows
// every character at the colour's alpha again (for an opaque label, 1). So
// "whole label to 0, then each character to 1" reveals the text letter by
// letter, and setting the same text again leaves the letters as they are.
// Changes of `text` and `color` are noticed when the label is next read.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace pf {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A piece of the visible text drawn in one size; what the renderer lays out.
struct TextRun {
    std::string text; // UTF-8, tags removed
    float size = 0.0f;
    glm::vec4 color{1.0f};
    int firstCharacter = 0; // index of the run's first character in the label
};

class Label : public Component {
public:
    std::string text; // UTF-8
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool richText = true;

    int characterCount() const;
    // Outside 0..characterCount()-1 the alpha reads 0 and setting it does nothing.
    float characterAlpha(int index) const;
    void SetCharacterAlpha(int index, float alpha);
    const std::vector<TextRun>& VisibleRuns() const;

private:
    void refresh() const;

    // What the runs were built from, and the colour the character alphas were set under.
    mutable std::string laidText_;
    mutable bool laidRich_ = true;
    mutable float laidSize_ = -1.0f;
    mutable glm::vec4 laidColor_{-1.0f};
    mutable std::vector<TextRun> runs_;
    mutable std::vector<float> alphas_; // negative: follows the colour
    mutable int count_ = 0;
};

} // namespace pf
