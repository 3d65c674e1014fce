#pragma once
// A long clip made in pieces: its steps add into one buffer in turn, and a
// last call turns the buffer into the clip. Made whole at once or a step at
// a time (a frame apiece, where the program's only thread would otherwise
// stall for the whole of it), the steps run in the same order on the same
// buffer, so the samples are the same to the bit.

#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace pf {

class ClipSteps {
public:
    using Step = std::function<void(std::vector<float>&)>;
    using Finish = std::function<AudioClip(std::vector<float>)>;

    ClipSteps(std::vector<float> start, Finish finish);

    void Add(Step step);
    // Runs the next step; true once none is left.
    bool MakeSome();
    // Runs the steps that are left and finishes: the clip. Only the first call
    // has the samples; later ones get an empty clip.
    AudioClip MakeRest();
    size_t left() const;

private:
    mutable std::mutex mutex_; // a worker thread may finish while another asks
    std::vector<float> buffer_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    Finish finish_;
    bool finished_ = false;
};

} // namespace pf
