/*
 * Tests the generated sounds by examining their samples; nothing is played. The effect clips are
 * gathered by allClips and checked one by one for length, loudness and soft ends, then pair by
 * pair for likeness. The music has tests of its own, because it is far longer and is looped:
 * building it in pieces must give the same samples as building it at once, and its end must run
 * into its start.
 */
#include "scene/Sounds.h"

#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using pf::AudioClip;
using pf::Synth;

namespace {

// A new effect is covered by the first two tests only once it is listed here. The music is left
// out, since it would break the 3 s limit.
std::vector<AudioClip> allClips() {
    return {Sounds::Step(),         Sounds::Continent(),     Sounds::Drift(),         Sounds::Button(),
            Sounds::Lock(),         Sounds::Celebrate(),     Sounds::Fireworks(),     Sounds::VillageDamage(),
            Sounds::GaugeVillage(), Sounds::LookDirection(), Sounds::CollectPeople(), Sounds::Dis(),
            Sounds::Build(),        Sounds::Exchange(),      Sounds::Voice(),         Sounds::VillageUp()};
}

// Largest distance from zero, so a negative swing counts as much as a positive one. An empty
// buffer gives 0.
float peak(const std::vector<float>& s) {
    float top = 0.0f;
    for (float v : s)
        top = std::max(top, std::fabs(v));
    return top;
}

// Normalised correlation of the overlapping start of two clips.
float likeness(const std::vector<float>& a, const std::vector<float>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    // Dividing by both energies removes loudness: for b = 2a the sum ab and the root are both
    // twice the energy of a, giving 1. The absolute value makes an inverted copy count as alike,
    // and a silent clip gives 0 instead of a division by zero.
    return aa > 0 && bb > 0 ? static_cast<float>(std::fabs(ab) / std::sqrt(aa * bb)) : 0.0f;
}

} // namespace

TEST(SoundsTest, EveryClipIsAShortAudibleSoundWithinFullScale) {
    std::set<std::string> names;
    for (const AudioClip& clip : allClips()) {
        SCOPED_TRACE(clip.name);
        // Must stop the test, because the lines below read the first and last sample.
        ASSERT_FALSE(clip.empty());
        EXPECT_EQ(clip.sampleRate, Synth::kSampleRate);
        EXPECT_LT(clip.length(), 3.0f);
        EXPECT_GT(clip.length(), 0.05f);
        const float top = peak(*clip.samples);
        EXPECT_LE(top, 1.0f);
        EXPECT_GT(top, 0.2f);
        // Faded at both ends, so starting or ending one never clicks.
        EXPECT_LT(std::fabs(clip.samples->front()), 0.01f);
        EXPECT_LT(std::fabs(clip.samples->back()), 0.01f);
        EXPECT_TRUE(names.insert(clip.name).second) << "a second clip named " << clip.name;
    }
}

TEST(SoundsTest, NoTwoClipsSoundAlike) {
    const std::vector<AudioClip> clips = allClips();
    // Starting j after i compares each pair once: 16 clips make 120 pairs.
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j)
            EXPECT_LT(likeness(*clips[i].samples, *clips[j].samples), 0.5f)
                << clips[i].name << " and " << clips[j].name;
}

TEST(SoundsTest, TheSameCallGivesTheSameSamples) {
    // The two sides are rendered separately, so random state carried over from one call to the
    // next would show up here.
    EXPECT_EQ(*Sounds::Fireworks().samples, *Sounds::Fireworks().samples);
    EXPECT_EQ(*Sounds::Drift().samples, *Sounds::Drift().samples);
}

TEST(SoundsTest, TheMusicMadeAStepAtATimeIsTheSameMusic) {
    const std::shared_ptr<pf::ClipSteps> steps = Sounds::MusicLoopInSteps();
    // Starts at 1 because the call that returns true ends the loop without being counted.
    int pieces = 1;
    while (!steps->MakeSome())
        ++pieces;
    // Each piece a small part of the whole.
    EXPECT_GE(pieces, 100);
    // By now MakeSome has reported the end, so this collects the finished clip.
    const AudioClip stepped = steps->MakeRest();
    const AudioClip whole = Sounds::MusicLoop();
    ASSERT_TRUE(stepped.samples && whole.samples);
    EXPECT_EQ(stepped.name, whole.name);
    EXPECT_EQ(*stepped.samples, *whole.samples);
}

TEST(SoundsTest, TheMusicLoopJoinsWithoutAClick) {
    const AudioClip music = Sounds::MusicLoop();
    ASSERT_FALSE(music.empty());
    EXPECT_GT(music.length(), 10.0f);
    EXPECT_LE(peak(*music.samples), 1.0f);
    const std::vector<float>& s = *music.samples;
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    // Puts the 99th percentile in its sorted place without sorting the rest. With 1000 steps that
    // is index 990, so the few sharpest jumps do not loosen the limit used for the seam.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    const float ordinary = steps[steps.size() * 99 / 100];
    // The step from the last sample back to the first is no bigger than an ordinary step inside the loop.
    EXPECT_LE(std::fabs(s.front() - s.back()), ordinary);
    // And it is music, not silence, right at the seam.
    EXPECT_GT(peak(std::vector<float>(s.end() - 4800, s.end())), 0.01f);
}
