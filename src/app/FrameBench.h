#pragma once
// The bench of both windowed programs. A frame's time runs from its start
// until the GPU has finished its picture (the backend waits for it, before
// the picture is shown), so the desktop and the browser time the same thing:
// the updates, the draw calls and the drawing. Showing the picture is left
// out of both (the desktop's swap, the browser's compositing after the frame).

#include "platform/core/Backend.h"

#include <string>
#include <vector>

class FrameBench {
public:
    // Bench frames start this far apart, so that each begins with the last
    // one shown and nothing of it still queued: the browser composites the
    // canvas after a frame on the same GPU thread that draws the next one,
    // and the desktop's swap hands the picture on after its wait.
    static constexpr double kPaceSeconds = 0.1;
    // Frames before the timed ones: past the title's fade (a veil over the
    // whole picture that play never shows again), at the bench's fixed 60
    // frames a second. Only the last few of them keep the pace.
    static constexpr long kWarmUpFrames = 300;
    static constexpr bool Paced(long frame) { return frame > kWarmUpFrames - 10; }

    // A frame that began at `start` and drew as `marks` say (the same clock).
    void Add(double start, const pf::FrameMarks& marks);
    size_t frames() const { return total_.size(); }
    // "bench: N frames at WxH: median M ms, mean A ms, p95 P ms", then a line
    // of the phases' medians: the updates (input, physics, the game, tweens),
    // the draw calls, and the wait for the GPU after them. Needs a frame.
    std::string Summary(int width, int height) const;

private:
    std::vector<double> total_, update_, calls_, wait_;
};
