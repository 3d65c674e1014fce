/*
 * Checks the synthesiser's basic steps on small buffers with known values: limiting, scaling to a
 * peak, and turning seconds into samples. Finish and Loop scale alike, but only Finish fades the
 * ends.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using pf::AudioClip;
using pf::Synth;

TEST(SynthTest, SoftClipKeepsQuietSoundsAndBendsLoudOnesBelowFullScale) {
    // Gives a range for the output, as the exact bend is left open. Up to 0.5 the value must pass
    // unchanged.
    struct Case {
        float in;
        float low, high;
    } cases[] = {
        {0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f},  {-0.5f, -0.5f, -0.5f},
        {0.9f, 0.8f, 0.9f}, {2.0f, 0.95f, 1.0f}, {-50.0f, -1.0f, -0.99f},
    };
    for (const Case& c : cases) {
        const float out = Synth::SoftClip(c.in);
        EXPECT_GE(out, c.low) << c.in;
        EXPECT_LE(out, c.high) << c.in;
    }
    // Louder input must never come out quieter, checked in steps of 0.01 across both bends.
    for (float x = -3.0f; x < 3.0f; x += 0.01f)
        EXPECT_LE(Synth::SoftClip(x), Synth::SoftClip(x + 0.01f));
}

TEST(SynthTest, FinishScalesToThePeakAndSoftensBothEnds) {
    // The peak is 0.5, so scaling to 0.8 multiplies by 1.6: -0.5 becomes -0.8 and 0.25 becomes
    // 0.4. Sample 1000 lies clear of the fades.
    Synth::Buffer b(4800, 0.25f);
    b[2400] = -0.5f;
    const AudioClip clip = Synth::Finish("effect", b, 0.8f);
    ASSERT_EQ(clip.samples->size(), b.size());
    EXPECT_EQ(clip.name, "effect");
    EXPECT_EQ(clip.sampleRate, Synth::kSampleRate);
    EXPECT_FLOAT_EQ((*clip.samples)[2400], -0.8f);
    EXPECT_FLOAT_EQ((*clip.samples)[1000], 0.4f);
    EXPECT_EQ(clip.samples->front(), 0.0f);
    EXPECT_EQ(clip.samples->back(), 0.0f);
}

TEST(SynthTest, LoopScalesToThePeakAndKeepsItsEnds) {
    Synth::Buffer b(4800, 0.25f);
    b[2400] = -0.5f;
    const AudioClip clip = Synth::Loop("loop", b, 0.5f);
    // The peak already matches, so the factor is 1 and the ends stay at 0.25. A fade would leave a
    // dip at each repeat.
    EXPECT_FLOAT_EQ((*clip.samples)[2400], -0.5f);
    EXPECT_FLOAT_EQ(clip.samples->front(), 0.25f);
    EXPECT_FLOAT_EQ(clip.samples->back(), 0.25f);
}

TEST(SynthTest, SilenceIsAsLongAsAsked) {
    // At 48,000 samples a second, 0.5 s is 24,000. A negative time gives sample 0.
    EXPECT_EQ(Synth::Silence(0.5f).size(), 24000u);
    EXPECT_EQ(Synth::SampleAt(-1.0f), 0u);
    EXPECT_EQ(Synth::SampleAt(0.25f), 12000u);
}
