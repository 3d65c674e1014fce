/*
 * Batches quads by appending each to a recent run of its kind, or to a new run at the end.
 */
#include "platform/gles/UiRuns.h"

#include <algorithm>

namespace pf::gles {

bool UiRuns::Overlap(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

void UiRuns::Add(int kind, const Rect& area, uint32_t quad) {
    size_t target = used_;
    for (size_t back = 0; back < std::min(used_, kLookBack); ++back) {
        const size_t i = used_ - 1 - back;
        // Kind is tested before overlap: a quad may overlap its own run, as it is appended and so
        // drawn last there.
        if (runs_[i].kind == kind) {
            target = i;
            break;
        }
        // Drawn before this run, the quad would go under what the run draws there.
        if (Overlap(runs_[i].bounds, area)) break;
    }
    if (target == used_) {
        if (used_ == runs_.size()) runs_.emplace_back();
        Run& run = runs_[used_++];
        run.kind = kind;
        run.bounds = area;
        // A reused slot still holds quads from before Clear().
        run.quads.clear();
        run.quads.push_back(quad);
        return;
    }
    Run& run = runs_[target];
    const float x0 = std::min(run.bounds.x, area.x), y0 = std::min(run.bounds.y, area.y);
    const float x1 = std::max(run.bounds.x + run.bounds.width, area.x + area.width);
    const float y1 = std::max(run.bounds.y + run.bounds.height, area.y + area.height);
    // The union may cover gaps (x 0 to 10 and 20 to 25 give 0 to 25), which costs extra runs but
    // never misorders quads.
    run.bounds = {x0, y0, x1 - x0, y1 - y0};
    run.quads.push_back(quad);
}

} // namespace pf::gles
