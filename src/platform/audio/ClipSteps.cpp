/*
 * Runs queued steps in order on one shared buffer, then gives that buffer to the finisher. One
 * mutex guards it all and stays locked while a step runs, so a step must not call back into the
 * same object.
 */
#include "platform/audio/ClipSteps.h"

namespace pf {

ClipSteps::ClipSteps(std::vector<float> start, Finish finish)
    : buffer_(std::move(start)), finish_(std::move(finish)) {}

void ClipSteps::Add(Step step) {
    const std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
}

bool ClipSteps::MakeSome() {
    const std::lock_guard lock(mutex_);
    if (next_ < steps_.size()) steps_[next_++](buffer_);
    return next_ >= steps_.size();
}

AudioClip ClipSteps::MakeRest() {
    const std::lock_guard lock(mutex_);
    if (finished_) return {};
    while (next_ < steps_.size())
        steps_[next_++](buffer_);
    finished_ = true;
    return finish_(std::move(buffer_));
}

size_t ClipSteps::left() const {
    const std::lock_guard lock(mutex_);
    return steps_.size() - next_;
}

} // namespace pf
