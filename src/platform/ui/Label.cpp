/*
 * Splits a label's text into runs of one size and keeps one alpha per character. Both are caches
 * rebuilt on demand: the public methods call refresh first, which compares the public fields with
 * the values it last saw. A const read may therefore write to the label.
 */
#include "platform/ui/Label.h"

#include "platform/ui/TextLayout.h"

#include <string_view>

namespace pf {
namespace {

// "24", "7.5" or "75%"; anything else is not a size.
bool parseSize(std::string_view value, float base, float& size) {
    bool percent = false;
    if (!value.empty() && value.back() == '%') {
        percent = true;
        value.remove_suffix(1);
    }
    float number = 0.0f, scale = 1.0f;
    bool digits = false, point = false;
    for (char c : value) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                // Each digit after the point weighs a tenth of the one before: "7.5" is 7 + 5 *
                // 0.1.
                scale *= 0.1f;
                number += static_cast<float>(c - '0') * scale;
            } else {
                number = number * 10.0f + static_cast<float>(c - '0');
            }
        } else {
            return false;
        }
    }
    if (!digits) return false;
    size = percent ? base * number / 100.0f : number;
    return true;
}

} // namespace

void Label::refresh() const {
    const bool textChanged = text != laidText_ || richText != laidRich_;
    if (textChanged || fontSize != laidSize_) {
        runs_.clear();
        count_ = 0;
        // The stack of open sizes; its bottom entry, fontSize, is never popped, so back() is
        // always valid.
        std::vector<float> sizes{fontSize};
        TextRun run{{}, fontSize, color, 0};
        // Counted as the layout decodes each run, broken bytes included, so that every
        // laid-out glyph has its own character and per-character alpha.
        auto flush = [&] {
            count_ += static_cast<int>(TextLayout::DecodeUtf8(run.text).size());
            if (!run.text.empty()) runs_.push_back(run);
            run = TextRun{{}, sizes.back(), color, count_};
        };
        const std::string_view s = text;
        for (size_t i = 0; i < s.size(); ++i) {
            if (richText && s[i] == '<') {
                const size_t close = s.find('>', i + 1);
                if (close != std::string_view::npos) {
                    const std::string_view tag = s.substr(i + 1, close - i - 1);
                    float size = 0.0f;
                    bool known = false;
                    if (tag.starts_with("size=") && parseSize(tag.substr(5), fontSize, size)) {
                        sizes.push_back(size);
                        known = true;
                    } else if (tag == "/size" && sizes.size() > 1) {
                        sizes.pop_back();
                        known = true;
                    }
                    if (known) {
                        // The stack changes before the flush: the finished run already holds its
                        // old size, and the next one takes the new top. At fontSize 36,
                        // "ab<size=50%>c" gives "ab" at 36 from character 0 and "c" at 18 from
                        // character 2.
                        flush();
                        // The loop's own increment then steps past the '>'.
                        i = close;
                        continue;
                    }
                }
            }
            run.text += s[i];
        }
        // Text after the last tag is still pending here and would otherwise be lost.
        flush();
        laidText_ = text;
        laidRich_ = richText;
        laidSize_ = fontSize;
    }
    // A new font size alone changes no character, so count_ still fits the array and the alphas
    // stay.
    if (textChanged || color != laidColor_) {
        alphas_.assign(static_cast<size_t>(count_), -1.0f);
        laidColor_ = color;
    }
}

int Label::characterCount() const {
    refresh();
    return count_;
}

float Label::characterAlpha(int index) const {
    refresh();
    if (index < 0 || index >= count_) return 0.0f;
    const float own = alphas_[static_cast<size_t>(index)];
    return own < 0.0f ? color.a : own;
}

void Label::SetCharacterAlpha(int index, float alpha) {
    refresh();
    if (index < 0 || index >= count_) return;
    // Clamped because a negative entry means the character follows the colour.
    alphas_[static_cast<size_t>(index)] = alpha < 0.0f ? 0.0f : alpha;
}

const std::vector<TextRun>& Label::VisibleRuns() const {
    refresh();
    // A colour change does not rebuild the runs, so the colour is written into them on each read.
    for (TextRun& run : runs_)
        run.color = color;
    return runs_;
}

} // namespace pf
