#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSteps.h"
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

// The music is the first active and enabled source with a loop clip.
TEST_F(AudioTest, TheMusicIsTheFirstActiveLoopingSource) {
    const pf::AudioSource* music = &source;
    EXPECT_TRUE(pf::AudioSource::TakeAllFresh(engine, 0.5, &music).empty());
    EXPECT_EQ(music, nullptr);
    pf::AudioSource& hidden = engine.CreateNode("Hidden", &node).Add<pf::AudioSource>();
    hidden.loopClip = [this] { return step; };
    hidden.node().SetActive(false);
    pf::AudioSource& bgm = engine.CreateNode("AudioSourceBGM", &node).Add<pf::AudioSource>();
    bgm.loopClip = [this] { return step; };
    pf::AudioSource::TakeAllFresh(engine, 0.5, &music);
    EXPECT_EQ(music, &bgm);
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

// Three steps that each leave their mark on what the earlier ones wrote, so
// a step run twice, skipped or out of turn shows in the samples.
std::shared_ptr<pf::ClipSteps> threeSteps(int& finished) {
    auto steps =
        std::make_shared<pf::ClipSteps>(std::vector<float>(4, 1.0f), [&finished](std::vector<float> b) {
            ++finished;
            return pf::AudioClip{"music", std::make_shared<std::vector<float>>(std::move(b)), 48000};
        });
    for (float k : {2.0f, 3.0f, 5.0f})
        steps->Add([k](std::vector<float>& b) {
            for (size_t i = 0; i < b.size(); ++i)
                b[i] = b[i] * k + static_cast<float>(i);
        });
    return steps;
}

TEST(ClipStepsTest, MadeAStepAtATimeItGivesWhatItGivesAllAtOnce) {
    int wholeFinished = 0, piecesFinished = 0;
    const pf::AudioClip whole = threeSteps(wholeFinished)->MakeRest();
    ASSERT_TRUE(whole.samples);
    EXPECT_EQ(*whole.samples, (std::vector<float>{30, 51, 72, 93}));

    const auto steps = threeSteps(piecesFinished);
    EXPECT_FALSE(steps->MakeSome());
    EXPECT_FALSE(steps->MakeSome());
    EXPECT_EQ(steps->left(), 1u);
    EXPECT_TRUE(steps->MakeSome()); // the last step
    EXPECT_TRUE(steps->MakeSome()); // nothing left to do
    EXPECT_EQ(piecesFinished, 0);
    const pf::AudioClip pieces = steps->MakeRest();
    ASSERT_TRUE(pieces.samples);
    EXPECT_EQ(*pieces.samples, *whole.samples);
    // The samples went into the clip: a second finish has none.
    EXPECT_FALSE(steps->MakeRest().samples);
    EXPECT_EQ(piecesFinished, 1);
}

TEST(ClipStepsTest, AClipMadeSomeAtATimeIsReadyOnlyOnceWhole) {
    int finished = 0;
    const auto steps = threeSteps(finished);
    const pf::AudioClip clip = pf::AudioClip::Deferred(
        "music", 48000, [steps] { return steps->MakeRest(); }, [steps] { return steps->MakeSome(); });
    EXPECT_FALSE(clip.MakeSome());
    EXPECT_FALSE(clip.MakeSome());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(clip.MakeSome()); // the last step, then the finish
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(clip.MakeSome());
    EXPECT_EQ(*clip.data(), (std::vector<float>{30, 51, 72, 93}));
    EXPECT_EQ(finished, 1);

    // A clip asked for before its pieces are all made is finished there and then.
    int early = 0;
    const auto more = threeSteps(early);
    const pf::AudioClip wanted = pf::AudioClip::Deferred(
        "music", 48000, [more] { return more->MakeRest(); }, [more] { return more->MakeSome(); });
    EXPECT_FALSE(wanted.MakeSome());
    EXPECT_EQ(*wanted.data(), (std::vector<float>{30, 51, 72, 93}));
    EXPECT_TRUE(wanted.MakeSome());
    EXPECT_EQ(early, 1);
}

TEST(ClipStepsTest, AClipMadeInOneGoIsMadeWholeByItsFirstPiece) {
    int made = 0;
    const pf::AudioClip clip = pf::AudioClip::Deferred("button", 48000, [&made] {
        ++made;
        return pf::AudioClip{"button", std::make_shared<std::vector<float>>(480, 0.5f), 48000};
    });
    EXPECT_TRUE(clip.MakeSome());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(clip.data()->size(), 480u);
    // A clip that was never deferred has nothing to make.
    EXPECT_TRUE(pf::AudioClip{}.MakeSome());
}

} // namespace
