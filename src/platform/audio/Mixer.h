#pragma once
// Mixes sound for an output device: any number of one-shot voices that
// overlap (each a clip at its own volume, resampled to the device rate) over
// a looping music track, with a soft clip at the end so a pile of sounds
// bends instead of cracking. No device code here: the backend calls Render
// from its audio callback while it holds the device's lock.

#include "platform/audio/AudioClip.h"

#include <memory>
#include <vector>

namespace pf {

class Mixer {
public:
    explicit Mixer(int sampleRate = 48000, int channels = 2);

    // Starts a voice; past kMaxVoices the oldest voice makes room.
    void Play(const AudioClip& clip, float volume);
    // Loops this clip under the voices; an empty clip stops the music.
    void SetMusic(const AudioClip& clip, float volume);

    // Writes `frames` interleaved frames; finished voices are dropped.
    void Render(float* out, int frames);

    size_t voiceCount() const { return voices_.size(); }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    static constexpr size_t kMaxVoices = 32;

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0.0;
        double step = 1.0; // clip samples per output frame
        float volume = 1.0f;
    };
    static float sampleAt(const std::vector<float>& s, double position, bool loop);

    int sampleRate_;
    int channels_;
    std::vector<Voice> voices_;
    Voice music_;
};

} // namespace pf
