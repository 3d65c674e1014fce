#include "platform/audio/AudioSource.h"

#include "platform/core/Engine.h"

namespace pf {

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    const double now = Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0;
    queue_.push_back({clip, volume * volumeScale, now});
    if (queue_.size() > kMaxQueued) queue_.pop_front();
    ++playCount_;
}

std::vector<PlayRequest> AudioSource::TakeQueued() {
    std::vector<PlayRequest> out(queue_.begin(), queue_.end());
    queue_.clear();
    return out;
}

} // namespace pf
