/*
 * Adds frames, draws and triangles into one tally shared by the whole program, with plain
 * increments, so calls must not overlap across threads.
 */
#include "platform/render/FrameStats.h"

namespace pf {
namespace {

FrameStats::Totals counted;

} // namespace

void FrameStats::CountDraw(uint64_t triangles) {
    ++counted.draws;
    counted.triangles += triangles;
}

void FrameStats::EndFrame() {
    ++counted.frames;
}

void FrameStats::Reset() {
    counted = {};
}

const FrameStats::Totals& FrameStats::totals() {
    return counted;
}

} // namespace pf
