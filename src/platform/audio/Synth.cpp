// Contents:
//   pieces      waves, tones, bells, filters, the plucked string
//   envelopes   Pluck, Ramp, SoftClip
//   finishing   Finish (peak and end fades), Loop (peak only)
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace pf {
namespace {

constexpr float kRate = static_cast<float>(Synth::kSampleRate);

using Buffer = Synth::Buffer;

} // namespace

Buffer Synth::Silence(float seconds) {
    return Buffer(static_cast<size_t>(seconds * kRate));
}

size_t Synth::SampleAt(float seconds) {
    return static_cast<size_t>(std::max(0.0f, seconds) * kRate);
}

// Waves take the phase in cycles.
float Synth::Sine(float p) {
    return std::sin(2.0f * kPi * p);
}
float Synth::Triangle(float p) {
    p -= std::floor(p);
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}
float Synth::SoftSquare(float p) {
    return 0.8f * (Sine(p) + Sine(3.0f * p) / 3.0f + Sine(5.0f * p) / 5.0f);
}
float Synth::SoftSaw(float p) {
    float v = 0.0f;
    for (int k = 1; k <= 6; ++k)
        v += Sine(static_cast<float>(k) * p) / static_cast<float>(k);
    return 0.6f * v;
}

void Synth::AddTone(Buffer& out, const Tone& tone, bool wrap) {
    const size_t n = static_cast<size_t>(tone.length * kRate);
    const size_t s0 = SampleAt(tone.start);
    float phase = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = wrap ? (s0 + i) % out.size() : s0 + i;
        if (at >= out.size()) break;
        const float t = static_cast<float>(i) / kRate;
        float hz = tone.hz;
        if (tone.endHz > 0.0f) hz = tone.hz * std::pow(tone.endHz / tone.hz, t / tone.length);
        if (tone.vibrato > 0.0f) hz *= std::pow(2.0f, tone.vibrato / 12.0f * std::sin(2.0f * kPi * 5.0f * t));
        const float env = tone.decay > 0.0f
                              ? Pluck(t, tone.attack, tone.decay)
                              : Ramp(t, tone.attack, tone.length - tone.attack - tone.release, tone.release);
        out[at] += tone.amp * env * tone.wave(phase);
        phase += hz / kRate;
        if (phase > 1024.0f) phase -= 1024.0f;
    }
}

void Synth::AddBell(Buffer& out, float start, float midi, float amp, float decay, bool wrap) {
    struct Partial {
        float ratio, amp, decay;
    };
    static constexpr Partial partials[] = {
        {1.0f, 1.0f, 1.0f}, {2.0f, 0.3f, 0.6f}, {2.76f, 0.2f, 0.4f}, {5.4f, 0.06f, 0.2f}};
    for (const Partial& p : partials)
        AddTone(out,
                {.start = start,
                 .length = decay * p.decay,
                 .hz = MidiToHz(midi) * p.ratio,
                 .amp = amp * p.amp,
                 .attack = 0.003f,
                 .decay = decay * p.decay},
                wrap);
}

float Synth::Svf::Band(float x, float hz, float q) {
    const float f = 2.0f * std::sin(kPi * std::min(hz, kRate / 6.0f) / kRate);
    low += f * band;
    const float high = x - low - band / q;
    band += f * high;
    return band;
}

float Synth::OnePole::Low(float x, float hz) {
    const float a = 1.0f - std::exp(-2.0f * kPi * hz / kRate);
    y += a * (x - y);
    return y;
}

void Synth::AddString(Buffer& out, float start, float midi, float amp, float seconds, uint32_t seed,
                      bool wrap) {
    const float hz = MidiToHz(midi);
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
    Buffer line(period);
    uint32_t state = seed * 2654435761u + 1u;
    OnePole soften;
    for (float& v : line) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        v = soften.Low(static_cast<float>(state) / 2147483648.0f - 1.0f, 2500.0f);
    }
    const size_t n = static_cast<size_t>(seconds * kRate);
    const size_t s0 = SampleAt(start);
    size_t idx = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = wrap ? (s0 + i) % out.size() : s0 + i;
        if (at >= out.size()) break;
        const size_t next = (idx + 1) % period;
        const float v = line[idx];
        line[idx] = 0.498f * (v + line[next]);
        idx = next;
        const float t = static_cast<float>(i) / kRate;
        const float fade = t > seconds - 0.05f ? (seconds - t) / 0.05f : 1.0f;
        out[at] += amp * v * std::min(1.0f, t / 0.002f) * fade;
    }
}

float Synth::Rng::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

float Synth::MidiToHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

float Synth::Pluck(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-6.9f * (t - attack) / decay);
}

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
    const float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0.0f ? -y : y;
}

AudioClip Synth::Finish(const char* name, Buffer samples, float peak) {
    float top = 0.0f;
    for (float v : samples)
        top = std::max(top, std::fabs(v));
    const float gain = top > 0.0f ? peak / top : 0.0f;
    const size_t in = std::min(samples.size(), SampleAt(0.002f));
    const size_t out = std::min(samples.size(), SampleAt(0.01f));
    for (size_t i = 0; i < samples.size(); ++i) {
        float g = gain;
        if (i < in) g *= static_cast<float>(i) / static_cast<float>(in);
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

AudioClip Synth::Loop(const char* name, Buffer samples, float peak) {
    float top = 0.0f;
    for (float v : samples)
        top = std::max(top, std::fabs(v));
    if (top > 0.0f)
        for (float& v : samples)
            v *= peak / top;
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kSampleRate;
    clip.samples = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

} // namespace pf
