// Contents:
//   pieces      waves, Tone, bells, filters, the plucked string
//   envelopes   Pluck, Ramp, SoftClip, finish (peak and end fades)
//   clips       Step ... VillageUp, in the order of Synth.h
//   MusicLoop   pads, bass and tune folded into one seamless loop
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace pf {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(Synth::kSampleRate);

using Buffer = std::vector<float>;

// The buffer starts at zero because the tones add into it; a part of a sample is cut off.
Buffer silence(float seconds) {
    return Buffer(static_cast<size_t>(seconds * kRate));
}

// Clamped at zero, since converting a negative float to an unsigned size is undefined.
size_t sampleAt(float seconds) {
    return static_cast<size_t>(std::max(0.0f, seconds) * kRate);
}

// Waves take the phase in cycles.
float sine(float p) {
    return std::sin(2.0f * kPi * p);
}
float triangle(float p) {
    // Keeping only the fraction lets the phase grow freely. Phase 0 gives 1, 0.25 gives 0 and 0.5
    // gives -1, so this wave starts at its peak and relies on the attack to begin quietly.
    p -= std::floor(p);
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}
// A square with only its first odd harmonics: hollow, never harsh.
float softSquare(float p) {
    // At a quarter cycle the sum is 1 - 1/3 + 1/5, about 0.87, which the factor brings to 0.69.
    return 0.8f * (sine(p) + sine(3.0f * p) / 3.0f + sine(5.0f * p) / 5.0f);
}
// A few harmonics falling as 1/k: a reedy horn.
float softSaw(float p) {
    float v = 0.0f;
    for (int k = 1; k <= 6; ++k)
        v += sine(static_cast<float>(k) * p) / static_cast<float>(k);
    return 0.6f * v;
}

// One note for addTone. A decay above zero selects Pluck, which ignores `release`; with zero
// decay, the Ramp's hold is whatever `length` leaves after attack and release.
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
    float (*wave)(float) = sine;
};

// Adds into `out` at (start + i) modulo its size when `wrap`, else clipped.
void addTone(Buffer& out, const Tone& tone, bool wrap = false) {
    const size_t n = static_cast<size_t>(tone.length * kRate);
    const size_t s0 = sampleAt(tone.start);
    // Phase is accumulated sample by sample, not computed from the time, so glides and vibrato
    // bend the pitch without a jump in the wave.
    float phase = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        // With `wrap`, a tail that runs past the end lands on the start of the buffer, which is
        // what makes a loop seamless.
        const size_t at = wrap ? (s0 + i) % out.size() : s0 + i;
        if (at >= out.size()) break;
        const float t = static_cast<float>(i) / kRate;
        float hz = tone.hz;
        // Equal times give equal pitch ratios: a glide from 150 to 85 Hz passes about 113 Hz
        // halfway, not 117.5.
        if (tone.endHz > 0.0f) hz = tone.hz * std::pow(tone.endHz / tone.hz, t / tone.length);
        // A depth of 0.1 semitone moves the frequency by about 0.6 percent each way.
        if (tone.vibrato > 0.0f) hz *= std::pow(2.0f, tone.vibrato / 12.0f * std::sin(2.0f * kPi * 5.0f * t));
        const float env =
            tone.decay > 0.0f
                ? Synth::Pluck(t, tone.attack, tone.decay)
                : Synth::Ramp(t, tone.attack, tone.length - tone.attack - tone.release, tone.release);
        out[at] += tone.amp * env * tone.wave(phase);
        phase += hz / kRate;
        // Taking off whole cycles leaves every wave unchanged, its whole-number harmonics too, and
        // keeps the float small enough to add fine steps precisely.
        if (phase > 1024.0f) phase -= 1024.0f;
    }
}

// A struck bell: the fundamental and three inharmonic partials that die sooner.
void addBell(Buffer& out, float start, float midi, float amp, float decay, bool wrap = false) {
    struct Partial {
        float ratio, amp, decay;
    };
    // Ratio, level and decay are relative to the fundamental. With a decay of 1.4 s the partials
    // last 1.4, 0.84, 0.56 and 0.28 s. Length equals decay, so each has fallen to about a
    // thousandth when it is cut.
    static constexpr Partial partials[] = {
        {1.0f, 1.0f, 1.0f}, {2.0f, 0.3f, 0.6f}, {2.76f, 0.2f, 0.4f}, {5.4f, 0.06f, 0.2f}};
    for (const Partial& p : partials)
        addTone(out,
                {.start = start,
                 .length = decay * p.decay,
                 .hz = Synth::MidiToHz(midi) * p.ratio,
                 .amp = amp * p.amp,
                 .attack = 0.003f,
                 .decay = decay * p.decay},
                wrap);
}

// Chamberlin state-variable filter: band-pass and low-pass outputs.
struct Svf {
    // The state carries over from sample to sample, so each separate sound needs its own filter.
    float low = 0.0f, band = 0.0f;
    float Band(float x, float hz, float q) {
        // The cap at a sixth of the sample rate holds f to at most 2 sin(pi/6) = 1; this form of
        // filter can become unstable at higher settings.
        const float f = 2.0f * std::sin(kPi * std::min(hz, kRate / 6.0f) / kRate);
        // Order matters: `low` uses the previous band, then `high` uses the new `low`. A larger q
        // damps less, so the band is narrower and rings longer.
        low += f * band;
        const float high = x - low - band / q;
        band += f * high;
        return band;
    }
};

struct OnePole {
    float y = 0.0f;
    float Low(float x, float hz) {
        // The coefficient runs from 0 at 0 Hz towards 1 as the cutoff rises; a constant input
        // passes at full level once settled.
        const float a = 1.0f - std::exp(-2.0f * kPi * hz / kRate);
        y += a * (x - y);
        return y;
    }
};

// A plucked string (Karplus-Strong) from a fixed seed; warm and short.
void addString(Buffer& out, float start, float midi, float amp, float seconds, uint32_t seed, bool wrap) {
    const float hz = Synth::MidiToHz(midi);
    // The delay line holds one period in whole samples, so high notes are tuned more coarsely. The
    // minimum of 2 keeps `next` apart from `idx`.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
    Buffer line(period);
    // The odd multiplier gives different seeds different states, and adding 1 keeps seed 0 from
    // yielding state zero, where the xorshift below would stay for good.
    uint32_t state = seed * 2654435761u + 1u;
    OnePole soften;
    for (float& v : line) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        v = soften.Low(static_cast<float>(state) / 2147483648.0f - 1.0f, 2500.0f);
    }
    const size_t n = static_cast<size_t>(seconds * kRate);
    const size_t s0 = sampleAt(start);
    size_t idx = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = wrap ? (s0 + i) % out.size() : s0 + i;
        if (at >= out.size()) break;
        const size_t next = (idx + 1) % period;
        const float v = line[idx];
        // Averaging neighbours wears down high frequencies first, as in a real string. The weights
        // sum to 0.996, so even the slowest part loses 0.4 percent a pass.
        line[idx] = 0.498f * (v + line[next]);
        idx = next;
        const float t = static_cast<float>(i) / kRate;
        // The last 50 ms fade linearly to zero, since the string may still be sounding when its
        // time is up; the 2 ms rise below softens the start.
        const float fade = t > seconds - 0.05f ? (seconds - t) / 0.05f : 1.0f;
        out[at] += amp * v * std::min(1.0f, t / 0.002f) * fade;
    }
}

} // namespace

// Xorshift noise from -1 to 1. The state must not be zero, or it stays zero and every result is
// -1. Fixed seeds make the clips come out the same on each run.
float Synth::Rng::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

// Note 69 is 440 Hz and 12 notes double it, so 81 is 880 Hz. Fractions are allowed, which
// MusicLoop uses to detune its pads.
float Synth::MidiToHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

float Synth::Pluck(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    // exp(-6.9) is about 0.001, so `decay` is the time to fall by 60 dB after the attack. With
    // attack 0.002 and decay 0.07 that point is at 0.072 s. Zero attack skips the division above,
    // but decay must not be zero.
    return std::exp(-6.9f * (t - attack) / decay);
}

// Each stage takes its own length off t before the next is tested. Times 0.7, 0.1 and 0.8 reach
// full level at 0.7 s, leave it at 0.8 s and end at 1.6 s. A zero attack or release is never
// divided by.
float Synth::Ramp(float t, float attack, float hold, float release) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < hold) return 1.0f;
    t -= hold;
    return t < release ? 1.0f - t / release : 0.0f;
}

float Synth::SoftClip(float x) {
    constexpr float knee = 0.6f;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    // The curve meets the straight part at the knee with the same slope, then nears 1: an input of
    // 1.0 gives 0.6 + 0.4 tanh(1), about 0.90.
    const float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0.0f ? -y : y;
}

// Scales to the peak and softens both ends so no clip starts or stops with a click.
AudioClip Synth::finish(const char* name, std::vector<float> samples, float peak) {
    float top = 0.0f;
    for (float v : samples)
        top = std::max(top, std::fabs(v));
    // An all-zero buffer gets zero gain instead of a division by zero. The peak is measured before
    // the fades, so a loudest sample lying inside a fade ends up below `peak`.
    const float gain = top > 0.0f ? peak / top : 0.0f;
    // Both fades are cut to the clip's size, so a very short clip may have them overlap.
    const size_t in = std::min(samples.size(), sampleAt(0.002f));
    const size_t out = std::min(samples.size(), sampleAt(0.01f));
    for (size_t i = 0; i < samples.size(); ++i) {
        float g = gain;
        if (i < in) g *= static_cast<float>(i) / static_cast<float>(in);
        // The last sample has `left` 0 and the first has i 0, so with non-empty fades both ends
        // are exactly zero.
        const size_t left = samples.size() - 1 - i;
        if (left < out) g *= static_cast<float>(left) / static_cast<float>(out);
        samples[i] *= g;
    }
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kSampleRate;
    clip.samples = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

AudioClip Synth::Step() {
    Buffer b = silence(0.12f);
    // A thud sliding down in pitch, with a burst of dulled noise on top. Levels here set only the
    // balance between the parts, since finish rescales the sum; the same holds for the other clips
    // that end in finish.
    addTone(b,
            {.length = 0.12f, .hz = 150.0f, .endHz = 85.0f, .amp = 1.0f, .attack = 0.002f, .decay = 0.07f});
    Rng rng{11};
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] += 0.5f * lp.Low(rng.Next(), 1200.0f) * Pluck(static_cast<float>(i) / kRate, 0.001f, 0.05f);
    return finish("step", std::move(b), 0.45f);
}

AudioClip Synth::Continent() {
    // Four rising bells start 0.12 s apart, each a little softer. The last starts at 0.36 s and
    // lasts 1.4 s, so it ends inside the 1.9 s buffer.
    Buffer b = silence(1.9f);
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        addBell(b, 0.12f * static_cast<float>(i), notes[i], 1.0f - 0.1f * static_cast<float>(i), 1.4f);
    return finish("continent", std::move(b), 0.7f);
}

AudioClip Synth::Drift() {
    Buffer b = silence(1.6f);
    Rng rng{23};
    Svf wave;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float swell = Ramp(t, 0.7f, 0.1f, 0.8f);
        // The noise band opens from 250 to 900 Hz and closes again with the swell, so loudness and
        // brightness move together. Squaring the swell below makes the edges quieter still.
        const float centre = 250.0f + 650.0f * swell;
        b[i] = swell * swell * wave.Band(rng.Next(), centre, 1.2f);
    }
    // This low hum holds for only 0.1 s, what 1.6 leaves after 0.6 and 0.9.
    addTone(b, {.length = 1.6f, .hz = 70.0f, .amp = 0.08f, .attack = 0.6f, .decay = 0.0f, .release = 0.9f});
    return finish("drift", std::move(b), 0.5f);
}

AudioClip Synth::Button() {
    Buffer b = silence(0.15f);
    addTone(b,
            {.length = 0.15f, .hz = 520.0f, .endHz = 820.0f, .amp = 1.0f, .attack = 0.003f, .decay = 0.09f});
    addTone(b, {.length = 0.05f, .hz = 1640.0f, .amp = 0.12f, .attack = 0.001f, .decay = 0.02f});
    return finish("button", std::move(b), 0.6f);
}

AudioClip Synth::Lock() {
    Buffer b = silence(0.42f);
    addTone(b, {.length = 0.2f, .hz = MidiToHz(55), .amp = 1.0f, .decay = 0.18f, .wave = softSquare});
    addTone(b, {.start = 0.11f,
                .length = 0.3f,
                .hz = MidiToHz(50),
                .amp = 1.0f,
                .decay = 0.25f,
                .wave = softSquare});
    // The filter runs over the finished sum, so both falling notes are dulled alike by one
    // continuous state.
    OnePole lp;
    for (float& v : b)
        v = lp.Low(v, 1400.0f);
    return finish("lock", std::move(b), 0.55f);
}

AudioClip Synth::Celebrate() {
    Buffer b = silence(2.3f);
    const float run[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i)
        addTone(b, {.start = 0.1f * static_cast<float>(i),
                    .length = 0.4f,
                    .hz = MidiToHz(run[i]),
                    .amp = 0.6f,
                    .decay = 0.35f,
                    .wave = triangle});
    // The chord enters at 0.45 s, after the run's last note has started at 0.3 s, and its bells
    // end at 2.15 s, inside the buffer.
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
        addBell(b, 0.45f, note, 0.45f, 1.7f);
    return finish("celebrate", std::move(b), 0.75f);
}

AudioClip Synth::Fireworks() {
    Buffer b = silence(2.5f);
    // The rising whistle ends at 0.5 s, just before the first burst at 0.55 s.
    addTone(b, {.length = 0.5f,
                .hz = 800.0f,
                .endHz = 1900.0f,
                .amp = 0.15f,
                .attack = 0.05f,
                .decay = 0.0f,
                .release = 0.1f});
    // One generator serves all three bursts, so each gets different noise; the low-pass below is
    // new for each, so none inherits the last one's state.
    Rng rng{37};
    for (float burst : {0.55f, 0.95f, 1.3f}) {
        OnePole boom;
        const size_t s0 = sampleAt(burst);
        for (size_t i = 0; s0 + i < b.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Stopping at 1.1 s also keeps the sparks' factor (1.1 - t) from going negative. The
            // last burst thus ends at 2.4 s.
            if (t > 1.1f) break;
            b[s0 + i] += 0.9f * boom.Low(rng.Next(), 2500.0f) * Pluck(t, 0.002f, 0.3f);
            // Crackle: sparse sparks fading out after the bang.
            if (t > 0.08f && rng.Next() > 0.996f) {
                // A draw above 0.996 comes about once in 500 samples, 0.004 out of a range of 2.
                // Each spark then adds up to 120 samples of noise, stopping at the buffer's end.
                for (size_t k = 0; k < 120 && s0 + i + k < b.size(); ++k)
                    b[s0 + i + k] += 0.35f * rng.Next() *
                                     Pluck(static_cast<float>(k) / kRate, 0.0003f, 0.003f) * (1.1f - t);
            }
        }
    }
    return finish("fireworks", std::move(b), 0.7f);
}

AudioClip Synth::VillageDamage() {
    Buffer b = silence(0.7f);
    addTone(b, {.length = 0.5f, .hz = 90.0f, .endHz = 45.0f, .amp = 1.0f, .attack = 0.002f, .decay = 0.35f});
    // The second, lower thud starts while the first still sounds and ends at 0.57 s.
    addTone(b, {.start = 0.12f,
                .length = 0.45f,
                .hz = 70.0f,
                .endHz = 40.0f,
                .amp = 0.7f,
                .attack = 0.002f,
                .decay = 0.3f});
    Rng rng{41};
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] += 0.6f * lp.Low(rng.Next(), 800.0f) * Pluck(static_cast<float>(i) / kRate, 0.002f, 0.2f);
    return finish("village-damage", std::move(b), 0.7f);
}

AudioClip Synth::GaugeVillage() {
    Buffer b = silence(1.2f);
    addTone(b, {.length = 0.36f,
                .hz = 400.0f,
                .endHz = 1000.0f,
                .amp = 0.35f,
                .attack = 0.05f,
                .decay = 0.0f,
                .release = 0.05f,
                .wave = triangle});
    // The bell enters at 0.35 s, as the glide is ending, and its longest partial runs out at 1.2
    // s, the buffer's length. Lengthening either needs a longer buffer or the tail is cut.
    addBell(b, 0.35f, 88, 1.0f, 0.85f);
    return finish("gauge-village", std::move(b), 0.6f);
}

AudioClip Synth::LookDirection() {
    Buffer b = silence(0.16f);
    Rng rng{53};
    Svf swish;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The band climbs from 2000 Hz to 5000 Hz at 0.15 s, when the envelope reaches zero.
        b[i] = Ramp(t, 0.03f, 0.03f, 0.09f) * swish.Band(rng.Next(), 2000.0f + 20000.0f * t, 2.0f);
    }
    return finish("look-direction", std::move(b), 0.3f);
}

AudioClip Synth::CollectPeople() {
    Buffer b = silence(0.95f);
    addTone(b, {.length = 0.32f,
                .hz = MidiToHz(60),
                .amp = 1.0f,
                .attack = 0.05f,
                .decay = 0.0f,
                .release = 0.06f,
                .vibrato = 0.1f,
                .wave = softSaw});
    // The second, higher note starts at 0.3 s, 0.02 s before the first ends, so their fades
    // overlap and no gap is heard.
    addTone(b, {.start = 0.3f,
                .length = 0.62f,
                .hz = MidiToHz(67),
                .amp = 1.0f,
                .attack = 0.05f,
                .decay = 0.0f,
                .release = 0.3f,
                .vibrato = 0.15f,
                .wave = softSaw});
    OnePole lp;
    for (float& v : b)
        v = lp.Low(v, 1800.0f);
    return finish("collect-people", std::move(b), 0.6f);
}

AudioClip Synth::Dis() {
    Buffer b = silence(0.8f);
    addBell(b, 0.0f, 79, 0.8f, 0.55f);
    // The second bell is higher and starts while the first is still ringing.
    addBell(b, 0.09f, 84, 0.7f, 0.6f);
    return finish("dis", std::move(b), 0.45f);
}

AudioClip Synth::Build() {
    Buffer b = silence(0.36f);
    Rng rng{61};
    for (float at : {0.0f, 0.14f}) {
        // A new filter for each knock, so the second does not start with the first one's ringing.
        Svf wood;
        const size_t s0 = sampleAt(at);
        for (size_t i = 0; s0 + i < b.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The envelope shapes the filter's input, not its output: a very short burst strikes
            // it, and the high q lets it ring on at 720 Hz after the burst has died.
            b[s0 + i] += wood.Band(rng.Next() * Pluck(t, 0.0005f, 0.02f), 720.0f, 12.0f) * 1.5f;
        }
        addTone(b,
                {.start = at, .length = 0.08f, .hz = 300.0f, .amp = 0.5f, .attack = 0.001f, .decay = 0.05f});
    }
    return finish("build", std::move(b), 0.6f);
}

AudioClip Synth::Exchange() {
    Buffer b = silence(0.32f);
    const float notes[] = {79, 86, 81};
    // Starts are 0.07 s apart and notes last 0.12 s, so neighbours overlap by 0.05 s.
    for (int i = 0; i < 3; ++i)
        addTone(b, {.start = 0.07f * static_cast<float>(i),
                    .length = 0.12f,
                    .hz = MidiToHz(notes[i]),
                    .amp = 1.0f,
                    .attack = 0.003f,
                    .decay = 0.09f});
    return finish("exchange", std::move(b), 0.5f);
}

AudioClip Synth::Voice() {
    Buffer b = silence(0.32f);
    Svf f1, f2;
    float phase = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // k runs from 0 to 1 over the first 0.25 s and drives pitch and vowel together, then both
        // hold.
        const float k = std::min(1.0f, t / 0.25f);
        // Pitch rises then settles; the vowel slides from "e" to "i".
        const float hz = 260.0f + 80.0f * std::sin(kPi * k) + 20.0f * k;
        phase += hz / kRate;
        phase -= std::floor(phase);
        // A plain sawtooth stands for the vocal cords; phase is kept within 0..1 so that this
        // stays between -1 and 1.
        const float glottal = 2.0f * phase - 1.0f;
        // Two resonances shape the vowel: the first falls from 600 to 350 Hz while the second
        // rises from 1900 to 2400 Hz.
        const float v =
            f1.Band(glottal, 600.0f - 250.0f * k, 6.0f) + 0.6f * f2.Band(glottal, 1900.0f + 500.0f * k, 8.0f);
        b[i] = v * Ramp(t, 0.03f, 0.14f, 0.14f);
    }
    return finish("voice", std::move(b), 0.5f);
}

AudioClip Synth::VillageUp() {
    Buffer b = silence(1.0f);
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const float at = 0.07f * static_cast<float>(i);
        addTone(b, {.start = at,
                    .length = 0.6f,
                    .hz = MidiToHz(notes[i]),
                    .amp = 0.6f,
                    .decay = 0.5f,
                    .wave = triangle});
        // A softer partner an octave up, with a shorter decay, brightens the start of each note.
        addTone(b, {.start = at, .length = 0.6f, .hz = MidiToHz(notes[i] + 12), .amp = 0.2f, .decay = 0.3f});
    }
    return finish("village-up", std::move(b), 0.6f);
}

AudioClip Synth::MusicLoop() {
    constexpr float beat = 0.75f; // 80 beats a minute
    constexpr int bars = 8;
    // 0.75 s times 4 beats times 8 bars makes 24 s. Everything below is added with wrapping, so
    // tails of the last bar sound under the first.
    Buffer b = silence(beat * 4.0f * bars);

    // One chord a bar: C, Am, F, G, twice. Pads swell in and ring over the bar line.
    const float chords[4][4] = {{48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}};
    for (int bar = 0; bar < bars; ++bar) {
        const float at = beat * 4.0f * static_cast<float>(bar);
        const float* chord = chords[bar % 4];
        for (int v = 0; v < 4; ++v) {
            // Two copies 0.12 semitone apart beat slowly against each other, about 1.8 times a
            // second at note 60, which gives the pad its movement. A pad lasts 3.75 s against a 3
            // s bar, so the last one wraps 0.75 s into the start.
            for (float detune : {-0.06f, 0.06f})
                addTone(b,
                        {.start = at,
                         .length = beat * 5.0f,
                         .hz = MidiToHz(chord[v] + detune),
                         .amp = 0.07f,
                         .attack = 0.8f,
                         .decay = 0.0f,
                         .release = 1.4f,
                         .wave = v % 2 ? triangle : sine},
                        true);
        }
        // Bass an octave below the chord's first note on beat one; the softer note that follows,
        // two beats later, is at the chord's own pitch.
        addTone(b,
                {.start = at,
                 .length = beat * 3.5f,
                 .hz = MidiToHz(chord[0] - 12.0f),
                 .amp = 0.16f,
                 .attack = 0.01f,
                 .decay = 2.2f},
                true);
        addTone(b,
                {.start = at + beat * 2.0f,
                 .length = beat * 2.0f,
                 .hz = MidiToHz(chord[0]),
                 .amp = 0.1f,
                 .attack = 0.01f,
                 .decay = 1.2f},
                true);
    }

    // The tune, in C major pentatonic: (bar, beat, note).
    struct Note {
        int bar;
        // Beats count from 0 within the bar, and halves are allowed.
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
    // The seed goes up with each string, so no two plucks share their noise, while the fixed start
    // keeps the loop the same on every run.
    uint32_t seed = 71;
    for (const Note& n : tune) {
        // Entry {2, 1.5f, 74} starts at 0.75 * (8 + 1.5) = 7.125 s.
        const float at = beat * (4.0f * static_cast<float>(n.bar) + n.beat);
        addString(b, at, n.midi, 0.32f, 1.6f, seed++, true);
        // A faint string an octave higher, 4 ms late and half as long, adds sparkle to the attack.
        addString(b, at + 0.004f, n.midi + 12.0f, 0.06f, 0.8f, seed++, true);
    }

    // Scaled here to a peak of 0.5 without finish, whose fades at both ends would make a dip at
    // each turn of the loop.
    float top = 0.0f;
    for (float v : b)
        top = std::max(top, std::fabs(v));
    for (float& v : b)
        v *= 0.5f / top;
    AudioClip clip;
    clip.name = "music";
    clip.sampleRate = kSampleRate;
    clip.samples = std::make_shared<const std::vector<float>>(std::move(b));
    return clip;
}

} // namespace pf
