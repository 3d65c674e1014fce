/*
 * Turns clips into a mono mix and copies it to every output channel. Play and SetMusic store
 * shared samples with a reading step; Render advances each position by that step, sums the
 * interpolated samples and drops voices that have run out.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace pf {

Mixer::Mixer(int sampleRate, int channels)
    : sampleRate_(std::max(1, sampleRate)), channels_(std::max(1, channels)) {}

void Mixer::Play(const AudioClip& clip, float volume) {
    // Asking a deferred clip whether it is empty makes its samples, so the first play may pay for
    // that work.
    if (clip.empty() || clip.sampleRate <= 0 || volume <= 0.0f) return;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    // The step converts rates: a 44100 Hz clip on a 48000 Hz device moves 0.91875 samples a frame.
    voices_.push_back({clip.data(), 0.0, static_cast<double>(clip.sampleRate) / sampleRate_, volume});
}

void Mixer::SetMusic(const AudioClip& clip, float volume) {
    if (clip.empty() || clip.sampleRate <= 0) {
        music_ = {};
        return;
    }
    music_ = {clip.data(), 0.0, static_cast<double>(clip.sampleRate) / sampleRate_, volume};
}

// Linear interpolation; a looping track reads its first sample after its last.
float Mixer::sampleAt(const std::vector<float>& s, double position, bool loop) {
    const size_t i = static_cast<size_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(i));
    const float a = s[i];
    const float b = i + 1 < s.size() ? s[i + 1] : (loop ? s[0] : 0.0f);
    return a + (b - a) * frac;
}

void Mixer::Render(float* out, int frames) {
    for (int f = 0; f < frames; ++f) {
        float mix = 0.0f;
        if (music_.samples) {
            mix += music_.volume * sampleAt(*music_.samples, music_.position, true);
            music_.position += music_.step;
            const double length = static_cast<double>(music_.samples->size());
            // Subtracting the length instead of resetting to 0 keeps the fraction, so the loop
            // does not drift.
            if (music_.position >= length) music_.position -= length;
        }
        for (Voice& v : voices_) {
            // A voice that ends inside this block stays in the list until the erase below, and
            // must not be read past its end.
            if (v.position >= static_cast<double>(v.samples->size())) continue;
            mix += v.volume * sampleAt(*v.samples, v.position, false);
            v.position += v.step;
        }
        const float value = Synth::SoftClip(mix);
        for (int c = 0; c < channels_; ++c)
            out[f * channels_ + c] = value;
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return v.position >= static_cast<double>(v.samples->size()); });
}

} // namespace pf
