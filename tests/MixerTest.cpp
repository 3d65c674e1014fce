/*
 * Feeds a Mixer short clips of hand-picked samples and compares the rendered frames with sums
 * worked out by hand. clipOf wraps the samples, Play or SetMusic hands them over, and render pulls
 * a number of frames. Rendering moves the playing clips on, so the order of these calls within a
 * test matters.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using pf::AudioClip;
using pf::Mixer;

namespace {

AudioClip clipOf(std::vector<float> samples, int rate = 48000) {
    AudioClip clip;
    clip.name = "test";
    clip.sampleRate = rate;
    clip.samples = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

std::vector<float> render(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(frames * mixer.channels()));
    mixer.Render(out.data(), frames);
    return out;
}

} // namespace

TEST(MixerTest, OneShotsOverlapAndAddUpOnEveryChannel) {
    Mixer mixer(48000, 2);
    mixer.Play(clipOf(std::vector<float>(4, 0.2f)), 1.0f);
    // 0.4 at half volume adds 0.2 to the first clip's 0.2 for two frames; then that clip plays on
    // alone.
    mixer.Play(clipOf(std::vector<float>(2, 0.4f)), 0.5f);
    const std::vector<float> out = render(mixer, 5);
    const float expected[] = {0.4f, 0.4f, 0.2f, 0.2f, 0.0f};
    for (int f = 0; f < 5; ++f) {
        EXPECT_NEAR(out[f * 2], expected[f], 1e-6f) << f;
        EXPECT_EQ(out[f * 2], out[f * 2 + 1]);
    }
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(MixerTest, AClipAtHalfTheRateLastsTwiceAsLong) {
    Mixer mixer(48000, 1);
    // Each output frame moves half a sample on, so values between samples are blended, and the
    // last 0.5 passes through 0.25 on its way to silence.
    mixer.Play(clipOf({0.1f, 0.3f, 0.5f}, 24000), 1.0f);
    const std::vector<float> out = render(mixer, 7);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.25f, 0.0f};
    for (int f = 0; f < 7; ++f)
        EXPECT_NEAR(out[f], expected[f], 1e-6f) << f;
}

TEST(MixerTest, APileOfLoudSoundsBendsUpToFullScaleAndNoFurther) {
    Mixer mixer(48000, 1);
    for (int i = 0; i < 10; ++i)
        mixer.Play(clipOf(std::vector<float>(8, 0.9f)), 1.0f);
    for (float v : render(mixer, 8)) {
        EXPECT_LE(v, 1.0f);
        EXPECT_GT(v, 0.95f);
    }
}

TEST(MixerTest, MusicLoopsUnderTheVoicesAtItsVolume) {
    Mixer mixer(48000, 1);
    // At half volume the loop gives 0.05, 0.1, 0.15, and the one-frame voice lifts the first frame
    // to 0.15.
    mixer.SetMusic(clipOf({0.1f, 0.2f, 0.3f}), 0.5f);
    mixer.Play(clipOf({0.1f}), 1.0f);
    const std::vector<float> out = render(mixer, 7);
    const float expected[] = {0.15f, 0.1f, 0.15f, 0.05f, 0.1f, 0.15f, 0.05f};
    for (int f = 0; f < 7; ++f)
        EXPECT_NEAR(out[f], expected[f], 1e-6f) << f;
    mixer.SetMusic({}, 1.0f);
    EXPECT_EQ(render(mixer, 1)[0], 0.0f);
}

TEST(MixerTest, BeyondTheVoiceLimitTheOldestVoiceMakesRoom) {
    Mixer mixer(48000, 1);
    mixer.Play(clipOf(std::vector<float>(4, 0.5f)), 1.0f);
    // With the 0.5 clip this makes one voice too many. The newcomers hold only zeros, so any sound
    // left would be the oldest voice's.
    for (size_t i = 0; i < Mixer::kMaxVoices; ++i)
        mixer.Play(clipOf(std::vector<float>(4, 0.0f)), 1.0f);
    EXPECT_EQ(mixer.voiceCount(), Mixer::kMaxVoices);
    EXPECT_EQ(render(mixer, 1)[0], 0.0f);
    // Empty clips and silent requests start nothing.
    Mixer quiet(48000, 1);
    quiet.Play(AudioClip{}, 1.0f);
    quiet.Play(clipOf({0.5f}), 0.0f);
    EXPECT_EQ(quiet.voiceCount(), 0u);
}
