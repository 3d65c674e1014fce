#pragma once
// Sounds made in code, so the game needs no sound files. Every clip is built
// from the same few pieces (oscillators, noise, envelopes, one-pole and
// resonant filters) at 48 kHz mono, from fixed seeds: the same call always
// gives the same samples, headless or not.
//
// Contents:
//   building blocks   Note, Voice shapes, envelopes, filters, Noise
//   the clips         one function per sound the game plays
//   MusicLoop         the quiet background loop

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <vector>

namespace pf {

class Synth {
public:
    static constexpr int kSampleRate = 48000;

    // Short effects, each under three seconds, peaks at most 1.
    static AudioClip Step();          // a soft footfall
    static AudioClip Continent();     // a rising bell arpeggio: a new land
    static AudioClip Drift();         // a swelling sea wave
    static AudioClip Button();        // a round pop
    static AudioClip Lock();          // a low falling bonk: not now
    static AudioClip Celebrate();     // a bright jingle ending on a chord
    static AudioClip Fireworks();     // a launch whistle and crackling bursts
    static AudioClip VillageDamage(); // a dull thud with a crunch
    static AudioClip GaugeVillage();  // a rising sweep that lands on a ding
    static AudioClip LookDirection(); // a tiny swish
    static AudioClip CollectPeople(); // a horn call, low then high
    static AudioClip Dis();           // two soft notes for a message
    static AudioClip Build();         // two wooden knocks
    static AudioClip Exchange();      // a quick up-down blip
    static AudioClip Voice();         // a short voiced "hey"
    static AudioClip VillageUp();     // a happy rising triad

    // About 23 s of soft pad and plucked pentatonic melody. Notes that ring
    // past the end are folded onto the start, so the loop joins without a seam.
    static AudioClip MusicLoop();

    // The pieces, for the clips above and for tests.
    static float MidiToHz(float midi);
    // Fast attack, exponential decay reaching about -60 dB at `decay` seconds.
    static float Pluck(float t, float attack, float decay);
    // Attack, hold at 1, release; 0 outside.
    static float Ramp(float t, float attack, float hold, float release);
    static float SoftClip(float x);

private:
    struct Rng {
        uint32_t state;
        float Next(); // -1..1
    };
    static AudioClip finish(const char* name, std::vector<float> samples, float peak);
};

} // namespace pf
