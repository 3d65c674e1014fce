#pragma once
// The pieces sounds are made from in code, so a game needs no sound files:
// oscillators, tones with envelopes and glides, bells, a plucked string,
// noise, one-pole and resonant filters, at 48 kHz mono. Everything is
// deterministic: the same calls with the same seeds give the same samples,
// headless or not. The game's own clips are built from these in its scene.

#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

class Synth {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr float kPi = 3.14159265358979f;
    using Buffer = std::vector<float>;

    // Silence of this length, to add sounds into.
    static Buffer Silence(float seconds);
    // The sample at this time; times before 0 are the first.
    static size_t SampleAt(float seconds);

    // Waves take the phase in cycles.
    static float Sine(float p);
    static float Triangle(float p);
    // A square with only its first odd harmonics: hollow, never harsh.
    static float SoftSquare(float p);
    // A few harmonics falling as 1/k: a reedy horn.
    static float SoftSaw(float p);

    struct Tone {
        float start = 0.0f;
        float length = 0.2f;
        float hz = 440.0f;
        float endHz = 0.0f; // 0: no glide; else an exponential glide over `length`
        float amp = 1.0f;
        float attack = 0.005f;
        float decay = 0.2f; // Pluck decay; 0 uses a Ramp with `release` instead
        float release = 0.05f;
        float vibrato = 0.0f; // depth in semitones at 5 Hz
        float (*wave)(float) = Sine;
    };
    // Adds into `out` at (start + i) modulo its size when `wrap`, else clipped.
    static void AddTone(Buffer& out, const Tone& tone, bool wrap = false);
    // A struck bell: the fundamental and three inharmonic partials that die sooner.
    static void AddBell(Buffer& out, float start, float midi, float amp, float decay, bool wrap = false);
    // A plucked string (Karplus-Strong) from a fixed seed; warm and short.
    static void AddString(Buffer& out, float start, float midi, float amp, float seconds, uint32_t seed,
                          bool wrap);

    // Chamberlin state-variable filter: band-pass and low-pass outputs.
    struct Svf {
        float low = 0.0f, band = 0.0f;
        float Band(float x, float hz, float q);
    };
    struct OnePole {
        float y = 0.0f;
        float Low(float x, float hz);
    };
    // White noise from a seed.
    struct Rng {
        uint32_t state;
        float Next(); // -1..1
    };

    static float MidiToHz(float midi);
    // Fast attack, exponential decay reaching about -60 dB at `decay` seconds.
    static float Pluck(float t, float attack, float decay);
    // Attack, hold at 1, release; 0 outside.
    static float Ramp(float t, float attack, float hold, float release);
    static float SoftClip(float x);

    // A short effect: scaled to the peak, both ends softened so it neither
    // starts nor stops with a click.
    static AudioClip Finish(const char* name, Buffer samples, float peak);
    // A loop: scaled to the peak only, so its ends still join.
    static AudioClip Loop(const char* name, Buffer samples, float peak);
};

} // namespace pf
