/*
 * Queues requests on a source and gathers them for the backend. PlayOneShot stamps each with the
 * unscaled time, which TakeAllFresh later compares with the current time while it empties the
 * queues of all sources under the engine's roots, inactive ones included.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Engine.h"

namespace pf {

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    const double now = Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0;
    queue_.push_back({clip, volume * volumeScale, now});
    // One push needs at most one pop, and the oldest request goes.
    if (queue_.size() > kMaxQueued) queue_.pop_front();
    ++playCount_;
}

std::vector<PlayRequest> AudioSource::TakeQueued() {
    std::vector<PlayRequest> out(queue_.begin(), queue_.end());
    queue_.clear();
    return out;
}

std::vector<PlayRequest> AudioSource::TakeAllFresh(Engine& engine, double staleSeconds) {
    const double now = engine.time().unscaledTime;
    std::vector<PlayRequest> fresh;
    for (const auto& root : engine.roots())
        for (AudioSource* source : root->GetAllInChildren<AudioSource>(true))
            for (PlayRequest& request : source->TakeQueued())
                if (now - request.time <= staleSeconds) fresh.push_back(std::move(request));
    return fresh;
}

} // namespace pf
