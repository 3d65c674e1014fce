#pragma once
// The sound device: SDL audio at 48 kHz stereo float (or what the device
// offers), fed by a Mixer from SDL's audio thread. Each frame Pump drains the
// play requests of every AudioSource in the scene and starts them as voices
// of their own, so one-shots overlap; the background music loops quietly
// underneath. With no device (or SDL's dummy driver) Open says so in one line
// and the game goes on silently.

#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>

namespace pf {
class Engine;
}

namespace pf::desktop {

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool Open();
    // Once a frame: starts what the sources asked for since the last frame.
    void Pump(Engine& engine);
    bool isOpen() const { return device_ != 0; }

    static constexpr float kMusicVolume = 0.22f;
    // Requests older than this (a long stall, a minimised window) are dropped, not played in a heap.
    static constexpr double kStaleSeconds = 0.5;

private:
    static void fill(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    std::unique_ptr<Mixer> mixer_;
};

} // namespace pf::desktop
