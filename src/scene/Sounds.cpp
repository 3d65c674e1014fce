// The game's own sounds, made from the engine's synthesiser pieces at
// 48 kHz mono from fixed seeds: the same call always gives the same samples,
// headless or not, so the game needs no sound files.
#include "scene/Sounds.h"

#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using pf::AudioClip;
using pf::Synth;

namespace {

constexpr float kPi = Synth::kPi;
// Dividing a sample index by this gives a time in seconds: at 48 kHz, index 4800 is 0.1 s. It is a
// float so the division keeps its fraction.
constexpr float kRate = static_cast<float>(Synth::kSampleRate);

} // namespace

// Two layers are summed: a tone gliding down from 150 to 85 Hz for the weight, and low-passed
// noise for the scuff. The noise loop uses += because the tone is already in the buffer.
AudioClip Sounds::Step() {
    Synth::Buffer b = Synth::Silence(0.12f);
    Synth::AddTone(
        b, {.length = 0.12f, .hz = 150.0f, .endHz = 85.0f, .amp = 1.0f, .attack = 0.002f, .decay = 0.07f});
    // The generator is local and has a fixed seed, so the noise does not depend on which other
    // sounds were made before. Changing the seed, or the number or order of draws, changes the
    // samples.
    Synth::Rng rng{11};
    // The filter carries its state from one sample to the next, so a single instance has to run
    // through the samples in order.
    Synth::OnePole lp;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] +=
            0.5f * lp.Low(rng.Next(), 1200.0f) * Synth::Pluck(static_cast<float>(i) / kRate, 0.001f, 0.05f);
    return Synth::Finish("step", std::move(b), 0.45f);
}

AudioClip Sounds::Continent() {
    Synth::Buffer b = Synth::Silence(1.9f);
    const float notes[] = {72, 76, 79, 84};
    // The bells start at 0, 0.12, 0.24 and 0.36 s with strengths 1.0, 0.9, 0.8 and 0.7. The last
    // one still has 1.54 s of the buffer to ring in.
    for (int i = 0; i < 4; ++i)
        Synth::AddBell(b, 0.12f * static_cast<float>(i), notes[i], 1.0f - 0.1f * static_cast<float>(i), 1.4f);
    return Synth::Finish("continent", std::move(b), 0.7f);
}

AudioClip Sounds::Drift() {
    Synth::Buffer b = Synth::Silence(1.6f);
    Synth::Rng rng{23};
    Synth::Svf wave;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The three ramp times add up to 1.6 s, the length of the buffer; change them together.
        const float swell = Synth::Ramp(t, 0.7f, 0.1f, 0.8f);
        // One swell value drives both pitch and loudness: the band centre climbs from 250 Hz at 0
        // to 900 Hz at 1. Squaring it for the loudness below makes the wave gather late: at half
        // swell the centre is 575 Hz but the gain only 0.25.
        const float centre = 250.0f + 650.0f * swell;
        // This assigns rather than adds, so the loop must come before the low tone; run
        // afterwards, it would wipe that tone out.
        b[i] = swell * swell * wave.Band(rng.Next(), centre, 1.2f);
    }
    Synth::AddTone(
        b, {.length = 1.6f, .hz = 70.0f, .amp = 0.08f, .attack = 0.6f, .decay = 0.0f, .release = 0.9f});
    return Synth::Finish("drift", std::move(b), 0.5f);
}

AudioClip Sounds::Button() {
    Synth::Buffer b = Synth::Silence(0.15f);
    Synth::AddTone(
        b, {.length = 0.15f, .hz = 520.0f, .endHz = 820.0f, .amp = 1.0f, .attack = 0.003f, .decay = 0.09f});
    // A faint tone only 0.05 s long sharpens the start. Its 1640 Hz is twice the 820 Hz on which
    // the main glide ends, an octave above.
    Synth::AddTone(b, {.length = 0.05f, .hz = 1640.0f, .amp = 0.12f, .attack = 0.001f, .decay = 0.02f});
    return Synth::Finish("button", std::move(b), 0.6f);
}

AudioClip Sounds::Lock() {
    Synth::Buffer b = Synth::Silence(0.42f);
    Synth::AddTone(
        b,
        {.length = 0.2f, .hz = Synth::MidiToHz(55), .amp = 1.0f, .decay = 0.18f, .wave = Synth::SoftSquare});
    // The second note is five semitones lower and enters at 0.11 s, while the first still sounds
    // until 0.2 s. It ends at 0.41 s, just inside the 0.42 s buffer.
    Synth::AddTone(b, {.start = 0.11f,
                       .length = 0.3f,
                       .hz = Synth::MidiToHz(50),
                       .amp = 1.0f,
                       .decay = 0.25f,
                       .wave = Synth::SoftSquare});
    // The low-pass runs over the finished mix, in place, so both notes have to be added before it;
    // a tone added later would keep its harsher upper partials.
    Synth::OnePole lp;
    for (float& v : b)
        v = lp.Low(v, 1400.0f);
    return Synth::Finish("lock", std::move(b), 0.55f);
}

AudioClip Sounds::Celebrate() {
    Synth::Buffer b = Synth::Silence(2.3f);
    const float run[] = {67, 72, 76, 79};
    // The run's notes start 0.1 s apart but last 0.4 s each, so they overlap, the last one
    // sounding from 0.3 to 0.7 s.
    for (int i = 0; i < 4; ++i)
        Synth::AddTone(b, {.start = 0.1f * static_cast<float>(i),
                           .length = 0.4f,
                           .hz = Synth::MidiToHz(run[i]),
                           .amp = 0.6f,
                           .decay = 0.35f,
                           .wave = Synth::Triangle});
    // All four bells strike together at 0.45 s, under the tail of the run, so there is no gap
    // before the chord.
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
        Synth::AddBell(b, 0.45f, note, 0.45f, 1.7f);
    return Synth::Finish("celebrate", std::move(b), 0.75f);
}

AudioClip Sounds::Fireworks() {
    Synth::Buffer b = Synth::Silence(2.5f);
    Synth::AddTone(b, {.length = 0.5f,
                       .hz = 800.0f,
                       .endHz = 1900.0f,
                       .amp = 0.15f,
                       .attack = 0.05f,
                       .decay = 0.0f,
                       .release = 0.1f});
    // One generator serves all three bursts, so each gets different noise. The crackle draws from
    // it too, which means that a change to the crackle also alters the noise that follows.
    Synth::Rng rng{37};
    for (float burst : {0.55f, 0.95f, 1.3f}) {
        // A fresh filter for each burst keeps the tail of the previous one from leaking into its
        // attack.
        Synth::OnePole boom;
        const size_t s0 = Synth::SampleAt(burst);
        for (size_t i = 0; s0 + i < b.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Each burst is cut after 1.1 s. The last starts at 1.3 s and so stops at 2.4 s,
            // before the 2.5 s buffer runs out; the loop's size check still guards against longer
            // settings.
            if (t > 1.1f) break;
            b[s0 + i] += 0.9f * boom.Low(rng.Next(), 2500.0f) * Synth::Pluck(t, 0.002f, 0.3f);
            // Crackle: sparse sparks fading out after the bang.
            if (t > 0.08f && rng.Next() > 0.996f) {
                // A spark is at most 120 samples, 2.5 ms at 48 kHz, written ahead of the current
                // sample, hence the separate bounds check with k. Its gain falls linearly with the
                // burst's age, from about 1.0 at 0.1 s to 0.1 at 1 s, and cannot turn negative
                // because of the break above.
                for (size_t k = 0; k < 120 && s0 + i + k < b.size(); ++k)
                    b[s0 + i + k] += 0.35f * rng.Next() *
                                     Synth::Pluck(static_cast<float>(k) / kRate, 0.0003f, 0.003f) *
                                     (1.1f - t);
            }
        }
    }
    return Synth::Finish("fireworks", std::move(b), 0.7f);
}

AudioClip Sounds::VillageDamage() {
    Synth::Buffer b = Synth::Silence(0.7f);
    Synth::AddTone(
        b, {.length = 0.5f, .hz = 90.0f, .endHz = 45.0f, .amp = 1.0f, .attack = 0.002f, .decay = 0.35f});
    // The second, lower thud starts at 0.12 s inside the first and ends at 0.57 s, leaving the
    // rest of the 0.7 s buffer to the noise tail.
    Synth::AddTone(b, {.start = 0.12f,
                       .length = 0.45f,
                       .hz = 70.0f,
                       .endHz = 40.0f,
                       .amp = 0.7f,
                       .attack = 0.002f,
                       .decay = 0.3f});
    Synth::Rng rng{41};
    Synth::OnePole lp;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] += 0.6f * lp.Low(rng.Next(), 800.0f) * Synth::Pluck(static_cast<float>(i) / kRate, 0.002f, 0.2f);
    return Synth::Finish("village-damage", std::move(b), 0.7f);
}

AudioClip Sounds::GaugeVillage() {
    Synth::Buffer b = Synth::Silence(1.2f);
    Synth::AddTone(b, {.length = 0.36f,
                       .hz = 400.0f,
                       .endHz = 1000.0f,
                       .amp = 0.35f,
                       .attack = 0.05f,
                       .decay = 0.0f,
                       .release = 0.05f,
                       .wave = Synth::Triangle});
    // The bell is struck at 0.35 s, 0.01 s before the sweep ends, so the two join without a hole.
    Synth::AddBell(b, 0.35f, 88, 1.0f, 0.85f);
    return Synth::Finish("gauge-village", std::move(b), 0.6f);
}

AudioClip Sounds::LookDirection() {
    Synth::Buffer b = Synth::Silence(0.16f);
    Synth::Rng rng{53};
    Synth::Svf swish;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The band centre rises with time, from 2000 Hz at the start to about 5200 Hz at 0.16 s.
        b[i] = Synth::Ramp(t, 0.03f, 0.03f, 0.09f) * swish.Band(rng.Next(), 2000.0f + 20000.0f * t, 2.0f);
    }
    return Synth::Finish("look-direction", std::move(b), 0.3f);
}

AudioClip Sounds::CollectPeople() {
    Synth::Buffer b = Synth::Silence(0.95f);
    Synth::AddTone(b, {.length = 0.32f,
                       .hz = Synth::MidiToHz(60),
                       .amp = 1.0f,
                       .attack = 0.05f,
                       .decay = 0.0f,
                       .release = 0.06f,
                       .vibrato = 0.1f,
                       .wave = Synth::SoftSaw});
    // The second note is a fifth higher and begins 0.02 s before the first ends, which joins the
    // two into one call.
    Synth::AddTone(b, {.start = 0.3f,
                       .length = 0.62f,
                       .hz = Synth::MidiToHz(67),
                       .amp = 1.0f,
                       .attack = 0.05f,
                       .decay = 0.0f,
                       .release = 0.3f,
                       .vibrato = 0.15f,
                       .wave = Synth::SoftSaw});
    // Filtering comes after both notes, so the same softening covers their overlap.
    Synth::OnePole lp;
    for (float& v : b)
        v = lp.Low(v, 1800.0f);
    return Synth::Finish("collect-people", std::move(b), 0.6f);
}

AudioClip Sounds::Dis() {
    Synth::Buffer b = Synth::Silence(0.8f);
    Synth::AddBell(b, 0.0f, 79, 0.8f, 0.55f);
    Synth::AddBell(b, 0.09f, 84, 0.7f, 0.6f);
    return Synth::Finish("dis", std::move(b), 0.45f);
}

AudioClip Sounds::Build() {
    Synth::Buffer b = Synth::Silence(0.36f);
    Synth::Rng rng{61};
    for (float at : {0.0f, 0.14f}) {
        // Each knock has its own resonator, started from rest, while the shared generator gives
        // the two knocks different noise.
        Synth::Svf wood;
        const size_t s0 = Synth::SampleAt(at);
        for (size_t i = 0; s0 + i < b.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The envelope shapes the noise before the filter, not after it: a very short burst
            // excites the narrow band at 720 Hz, which then rings on by itself like struck wood.
            // Multiplying afterwards would cut that ring off.
            b[s0 + i] += wood.Band(rng.Next() * Synth::Pluck(t, 0.0005f, 0.02f), 720.0f, 12.0f) * 1.5f;
        }
        Synth::AddTone(
            b, {.start = at, .length = 0.08f, .hz = 300.0f, .amp = 0.5f, .attack = 0.001f, .decay = 0.05f});
    }
    return Synth::Finish("build", std::move(b), 0.6f);
}

AudioClip Sounds::Exchange() {
    Synth::Buffer b = Synth::Silence(0.32f);
    const float notes[] = {79, 86, 81};
    // Notes start every 0.07 s and last 0.12 s, so neighbours overlap by 0.05 s and the last ends
    // at 0.26 s.
    for (int i = 0; i < 3; ++i)
        Synth::AddTone(b, {.start = 0.07f * static_cast<float>(i),
                           .length = 0.12f,
                           .hz = Synth::MidiToHz(notes[i]),
                           .amp = 1.0f,
                           .attack = 0.003f,
                           .decay = 0.09f});
    return Synth::Finish("exchange", std::move(b), 0.5f);
}

// A sawtooth stands in for the vocal cords and feeds two band filters side by side, whose moving
// centres shape the vowel.
AudioClip Sounds::Voice() {
    Synth::Buffer b = Synth::Silence(0.32f);
    Synth::Svf f1, f2;
    float phase = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Progress of the slide: it reaches 1 after 0.25 s and stays there, so pitch and vowel
        // hold still for the rest of the sound.
        const float k = std::min(1.0f, t / 0.25f);
        // Pitch rises then settles; the vowel slides from "e" to "i".
        const float hz = 260.0f + 80.0f * std::sin(kPi * k) + 20.0f * k;
        // The phase is accumulated a sample at a time because the pitch moves; computing it as
        // pitch times time would bend the pitch wrongly. At 350 Hz each step is about 0.0073 of a
        // cycle.
        phase += hz / kRate;
        // Keeps the phase within one cycle, so 1.005 becomes 0.005, and the line below maps it to
        // a sawtooth from -1 to 1.
        phase -= std::floor(phase);
        const float glottal = 2.0f * phase - 1.0f;
        const float v =
            f1.Band(glottal, 600.0f - 250.0f * k, 6.0f) + 0.6f * f2.Band(glottal, 1900.0f + 500.0f * k, 8.0f);
        b[i] = v * Synth::Ramp(t, 0.03f, 0.14f, 0.14f);
    }
    return Synth::Finish("voice", std::move(b), 0.5f);
}

AudioClip Sounds::VillageUp() {
    Synth::Buffer b = Synth::Silence(1.0f);
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const float at = 0.07f * static_cast<float>(i);
        Synth::AddTone(b, {.start = at,
                           .length = 0.6f,
                           .hz = Synth::MidiToHz(notes[i]),
                           .amp = 0.6f,
                           .decay = 0.5f,
                           .wave = Synth::Triangle});
        // Each note is doubled an octave up, quieter and with a shorter decay, so the brightness
        // fades first. The last pair starts at 0.21 s and ends at 0.81 s.
        Synth::AddTone(
            b,
            {.start = at, .length = 0.6f, .hz = Synth::MidiToHz(notes[i] + 12), .amp = 0.2f, .decay = 0.3f});
    }
    return Synth::Finish("village-up", std::move(b), 0.6f);
}

AudioClip Sounds::MusicLoop() {
    // Runs the stepped version to its end in one go, so both ways of making the loop share the
    // same notes.
    return MusicLoopInSteps()->MakeRest();
}

std::shared_ptr<pf::ClipSteps> Sounds::MusicLoopInSteps() {
    constexpr float beat = 0.75f; // 80 beats a minute
    constexpr int bars = 8;
    // The buffer is 0.75 * 4 * 8 = 24 s long. The function given here turns the filled buffer into
    // the clip.
    auto steps = std::make_shared<pf::ClipSteps>(Synth::Silence(beat * 4.0f * bars), [](Synth::Buffer b) {
        return Synth::Loop("music", std::move(b), 0.5f);
    });
    auto tone = [&steps](const Synth::Tone& t) {
        // The tone is captured by value because the step may run after this function has returned,
        // when the caller's temporary is gone.
        steps->Add([t](Synth::Buffer& b) { Synth::AddTone(b, t, true); });
    };

    // One chord a bar: C, Am, F, G, twice. Pads swell in and ring over the bar line.
    const float chords[4][4] = {{48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}};
    for (int bar = 0; bar < bars; ++bar) {
        const float at = beat * 4.0f * static_cast<float>(bar);
        const float* chord = chords[bar % 4];
        for (int v = 0; v < 4; ++v) {
            // Two copies 0.12 semitone apart beat slowly against each other, about 1.8 times a
            // second around middle C, which widens the pad. Each lasts five beats, so the last
            // bar's pads run from 21 to 24.75 s and wrap by 0.75 s.
            for (float detune : {-0.06f, 0.06f})
                tone({.start = at,
                      .length = beat * 5.0f,
                      .hz = Synth::MidiToHz(chord[v] + detune),
                      .amp = 0.07f,
                      .attack = 0.8f,
                      .decay = 0.0f,
                      .release = 1.4f,
                      .wave = v % 2 ? Synth::Triangle : Synth::Sine});
        }
        // The bass plays the chord's lowest note an octave down on the first beat; the tone after
        // it repeats that note at its written pitch on the third.
        tone({.start = at,
              .length = beat * 3.5f,
              .hz = Synth::MidiToHz(chord[0] - 12.0f),
              .amp = 0.16f,
              .attack = 0.01f,
              .decay = 2.2f});
        tone({.start = at + beat * 2.0f,
              .length = beat * 2.0f,
              .hz = Synth::MidiToHz(chord[0]),
              .amp = 0.1f,
              .attack = 0.01f,
              .decay = 1.2f});
    }

    // The tune, in C major pentatonic: (bar, beat, note).
    struct Note {
        // Counted from 0, like the beat below, which may be fractional for off-beat notes.
        int bar;
        float beat;
        float midi;
    };
    static constexpr Note tune[] = {
        {0, 0, 76}, {0, 1, 79},    {0, 2, 81},    {0, 2.5f, 79}, {0, 3, 76}, //
        {1, 0, 72}, {1, 1, 76},    {1, 2, 74},    {1, 3, 72},                //
        {2, 0, 69}, {2, 1, 72},    {2, 1.5f, 74}, {2, 2, 76},    {2, 3, 74}, //
        {3, 0, 74}, {3, 1, 79},    {3, 2, 76},    {3, 2.5f, 74},             //
        {4, 0, 79}, {4, 0.5f, 81}, {4, 1, 84},    {4, 2, 81},    {4, 3, 79}, //
        {5, 0, 76}, {5, 1, 79},    {5, 2, 76},    {5, 3, 72},                //
        {6, 0, 74}, {6, 1, 76},    {6, 2, 79},    {6, 2.5f, 76}, {6, 3, 74}, //
        {7, 0, 72}, {7, 1, 74},    {7, 2, 67},                               //
    };
    // Each note uses two seeds, one for the string and the next for its octave: 71 and 72, then 73
    // and 74. Inserting a note therefore reseeds all those after it.
    uint32_t seed = 71;
    for (const Note& n : tune) {
        // For example, bar 4, beat 0.5 falls at 0.75 * (16 + 0.5) = 12.375 s.
        const float at = beat * (4.0f * static_cast<float>(n.bar) + n.beat);
        steps->Add([at, n, seed](Synth::Buffer& b) {
            Synth::AddString(b, at, n.midi, 0.32f, 1.6f, seed, true);
            // A quiet octave string 4 ms behind the main one adds sparkle to the pluck.
            Synth::AddString(b, at + 0.004f, n.midi + 12.0f, 0.06f, 0.8f, seed + 1, true);
        });
        seed += 2;
    }
    // Nothing has been synthesised by the loops above: they only queue 80 tones and 35 plucked
    // notes for the caller to run.
    return steps;
}
