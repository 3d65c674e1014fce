#pragma once
// The screen layer's quads gathered into runs of one kind, each run one draw
// with its kind's program. A quad joins the latest run of its kind when no
// quad of a run after that one overlaps it: quads that share no pixel give
// the same picture in either order, and overlapping ones keep theirs. In the
// browser every draw costs the GPU process tens of microseconds, however
// small, and a screen of buttons and village boxes alternates kinds (shadow,
// box, ring, letters) one shape after another.

#include "platform/ui/RectLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf::gles {

class UiRuns {
public:
    struct Run {
        int kind = 0;
        Rect bounds;                 // of all its quads, in pixels
        std::vector<uint32_t> quads; // in the order they were added
    };

    // Runs looked back through for one of the quad's kind.
    static constexpr size_t kLookBack = 16;

    void Clear() { used_ = 0; }
    // Quad number `quad`, of this kind, covering `area` (pixels).
    void Add(int kind, const Rect& area, uint32_t quad);
    // The runs in drawing order: runs()[0] .. runs()[size() - 1].
    size_t size() const { return used_; }
    const Run& operator[](size_t i) const { return runs_[i]; }

    // Whether two areas may share a pixel: touching edges count, as a pixel
    // centre on the shared edge is drawn by one of them.
    static bool Overlap(const Rect& a, const Rect& b);

private:
    std::vector<Run> runs_; // the first used_ are this frame's; the rest keep their storage
    size_t used_ = 0;
};

} // namespace pf::gles
