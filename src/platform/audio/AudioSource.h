#pragma once
// A place sounds are played from. PlayOneShot never cuts off what is already
// playing: each call is a request the backend starts as a voice of its own.
// Requests wait in a queue that the backend drains every frame; without a
// backend nothing drains it, so it keeps only the latest kMaxQueued and a
// long headless run stays small. playCount() counts every request ever made.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <deque>
#include <vector>

namespace pf {

class Engine;

struct PlayRequest {
    AudioClip clip;
    float volume = 1.0f; // the source's volume times the request's scale
    double time = 0.0;   // unscaled engine time of the request
};

class AudioSource : public Component {
public:
    float volume = 1.0f;

    // A source that is disabled or on an inactive node plays nothing.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    static constexpr size_t kMaxQueued = 64;
    const std::deque<PlayRequest>& queued() const { return queue_; }
    // For the backend: the waiting requests, oldest first; the queue is left empty.
    std::vector<PlayRequest> TakeQueued();
    // For the backend, once a frame: every source's waiting requests, less
    // those older than `staleSeconds` (a long stall, a hidden window), which
    // are dropped rather than played in a heap.
    static std::vector<PlayRequest> TakeAllFresh(Engine& engine, double staleSeconds);
    long playCount() const { return playCount_; }

private:
    std::deque<PlayRequest> queue_;
    long playCount_ = 0;
};

} // namespace pf
