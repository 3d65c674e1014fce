#pragma once
// The game's mixer played through Web Audio: a script processor pulls the
// mixer's samples on the page's own thread, so no lock is needed. Browsers
// start sound only after a gesture, so the context opens on the first touch,
// click or key; until then requests are dropped (a sound from before the
// first touch would be stale anyway). Hidden pages are muted.

#include "platform/audio/Mixer.h"

#include <memory>

namespace pf {
class Engine;
}

namespace pf::web {

class WebAudio {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr double kStaleSeconds = 0.5;
    // Spent a frame on making the music before it starts.
    static constexpr double kMakingMsPerFrame = 4.0;

    // Arms the start on the first gesture.
    void Open();
    // Once a frame: starts what the sources asked for since the last frame.
    void Pump(Engine& engine);
    void SetMuted(bool muted);

    // Called by the script processor: interleaved stereo into `out`.
    void Fill(float* out, int frames);
    void Started() { started_ = true; }

private:
    std::unique_ptr<Mixer> mixer_;
    bool started_ = false;
};

} // namespace pf::web
