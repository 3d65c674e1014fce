#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class AudioTest : public ::testing::Test {
protected:
    pf::Engine engine;
    pf::Node& node = engine.CreateNode("SystemAudio");
    pf::AudioSource& source = node.Add<pf::AudioSource>();
    pf::AudioClip step{"ClipStep", std::make_shared<std::vector<float>>(4410, 0.0f), 44100};
    pf::AudioClip damage{"ClipVillageDamage", nullptr, 44100}; // headless: no samples
};

TEST_F(AudioTest, OneShotsOverlapInsteadOfCuttingEachOtherOff) {
    source.volume = 0.5f;
    source.PlayOneShot(step);
    engine.Frame(0.05f);
    source.PlayOneShot(step, 0.5f);
    source.PlayOneShot(damage);
    ASSERT_EQ(source.queued().size(), 3u);
    EXPECT_EQ(source.queued()[0].clip, step);
    EXPECT_EQ(source.queued()[1].clip, step);
    EXPECT_EQ(source.queued()[2].clip, damage);
    EXPECT_FLOAT_EQ(source.queued()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(source.queued()[1].volume, 0.25f);
    EXPECT_DOUBLE_EQ(source.queued()[0].time, 0.0);
    EXPECT_NEAR(source.queued()[1].time, 0.05, 1e-6);
    EXPECT_EQ(source.playCount(), 3);

    const auto taken = source.TakeQueued();
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_TRUE(source.queued().empty());
    EXPECT_EQ(source.playCount(), 3);
}

TEST_F(AudioTest, TheQueueKeepsOnlyTheLatestRequestsWhenNothingDrainsIt) {
    // A long headless run: a step sound every frame for a minute.
    for (int i = 0; i < 3600; ++i) {
        source.PlayOneShot(i % 2 ? step : damage);
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(source.queued().size(), pf::AudioSource::kMaxQueued);
    EXPECT_EQ(source.queued().back().clip, step); // the newest survived
    EXPECT_EQ(source.playCount(), 3600);
}

TEST_F(AudioTest, ADisabledOrHiddenSourcePlaysNothing) {
    source.enabled = false;
    source.PlayOneShot(step);
    source.enabled = true;
    node.SetActive(false);
    source.PlayOneShot(step);
    EXPECT_TRUE(source.queued().empty());
    EXPECT_EQ(source.playCount(), 0);
}

TEST(AudioClipTest, CopiesOfOneSoundAreTheSameClip) {
    const pf::AudioClip a{"ClipButton", std::make_shared<std::vector<float>>(22050, 0.0f), 44100};
    const pf::AudioClip copy = a;
    const pf::AudioClip reloaded{"ClipButton", std::make_shared<std::vector<float>>(22050, 0.0f), 44100};
    EXPECT_EQ(copy, a);
    EXPECT_FALSE(reloaded == a);
    EXPECT_FLOAT_EQ(a.length(), 0.5f);
    EXPECT_TRUE((pf::AudioClip{"ClipDis", nullptr, 44100}.empty()));
}

// Played or not, a deferred clip costs nothing until its samples are wanted,
// and then it is made once for all its copies.
TEST(AudioClipTest, ADeferredClipIsMadeOnceWhenFirstWanted) {
    int made = 0;
    const pf::AudioClip clip = pf::AudioClip::Deferred("button", 48000, [&made] {
        ++made;
        return pf::AudioClip{"button", std::make_shared<std::vector<float>>(24000, 0.5f), 48000};
    });
    const pf::AudioClip copy = clip;
    pf::Engine engine;
    pf::AudioSource& source = engine.CreateNode("SE").Add<pf::AudioSource>();
    source.PlayOneShot(copy); // queued for the device, not made
    EXPECT_EQ(made, 0);
    EXPECT_EQ(source.queued().front().clip, clip);
    EXPECT_FLOAT_EQ(copy.length(), 0.5f);
    EXPECT_FALSE(clip.empty());
    EXPECT_EQ(clip.data(), copy.data());
    EXPECT_EQ(made, 1);
}

} // namespace
