/*
 * Tests when and where requested sounds are played, and that the effect templates emit as they
 * should. PlaySE takes a clip and a delay; the tests let simulated time pass and then read play
 * counts and queues from the main and the small source. The effect test needs none of this and
 * builds an engine of its own.
 */
#include "ScreenFixture.h"

#include "interaction/Effect.h"
#include "platform/render/ParticleSystem.h"
#include "scene/EffectScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SystemAudioTest = ScreenFixture;

TEST_F(SystemAudioTest, NothingIsHeardWhenRequestedDuringStartUp) {
    // Lowered before the request and raised before the delay ends, which shows that the state at
    // the time of the request decides.
    manager->boolStartGame = false;
    audio->PlaySE(audio->ClipContinent, 0.5f);
    manager->boolStartGame = true; // start-up ends before the delay does
    run(1.0f);
    EXPECT_EQ(audio->ThisAudioSource->playCount(), 0);
    EXPECT_EQ(audio->AudioSmall->playCount(), 0);
}

TEST_F(SystemAudioTest, DelaysRunOnUnscaledTime) {
    pf::Time::SetTimeScale(0.0f);
    audio->PlaySE(audio->ClipVoice, 0.5f);
    // Just short of the 0.5 s delay; the next run brings the total to 0.55 s. The time scale is 0
    // throughout, so a delay on scaled time would not end.
    run(0.45f);
    EXPECT_EQ(audio->ThisAudioSource->playCount(), 0);
    run(0.1f);
    // Must stop the test on failure, because the next line reads the last entry of the queue.
    ASSERT_EQ(audio->ThisAudioSource->playCount(), 1);
    EXPECT_EQ(audio->ThisAudioSource->queued().back().clip, audio->ClipVoice);
}

TEST_F(SystemAudioTest, StepsAndDamageGoToTheSmallSourceAndOverlap) {
    // The same clip twice at the same moment must count as two plays, not one restarted. With the
    // damage clip that makes three on the small source, while the button goes to the main one.
    audio->PlaySE(audio->ClipStep, 0.0f);
    audio->PlaySE(audio->ClipStep, 0.0f);
    audio->PlaySE(audio->ClipVillageDamage, 0.0f);
    audio->PlaySE(audio->ClipButton, 0.0f);
    run(0.05f);
    EXPECT_EQ(audio->AudioSmall->playCount(), 3);
    EXPECT_EQ(audio->ThisAudioSource->playCount(), 1);
    EXPECT_EQ(audio->ThisAudioSource->queued().back().clip, audio->ClipButton);
}

TEST_F(SystemAudioTest, EveryClipHasItsOwnSound) {
    // A clip added to the system has to be listed here to be covered.
    const pf::AudioClip* clips[] = {
        &audio->ClipCelebrate,     &audio->ClipFireworks, &audio->ClipButton,    &audio->ClipGaugeVillage,
        &audio->ClipCollectPeople, &audio->ClipDis,       &audio->ClipLock,      &audio->ClipStep,
        &audio->ClipLookDirection, &audio->ClipBuild,     &audio->ClipDrift,     &audio->ClipContinent,
        &audio->Clip交換,          &audio->ClipVoice,     &audio->ClipVillageUp, &audio->ClipVillageDamage,
    };
    for (size_t i = 0; i < std::size(clips); ++i) {
        EXPECT_FALSE(clips[i]->empty()) << i;
        // Distinct clips: the small source is chosen by comparing clips.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(*clips[i] == *clips[j]) << i << " " << j;
    }
}

// The effect templates: each shows something at once, and all but the
// fireworks end their own emission well inside the clone's 5 s.
TEST(EffectSceneTest, EveryTemplateEmitsAndTheShortOnesStopByThemselves) {
    pf::Engine engine;
    pf::Node& folder = engine.CreateNode("FolderOriginal");
    Effect& effect = BuildEffects(engine, folder);
    // Switched off after the build, so the originals do not run. The clones below get no parent
    // and so do not inherit the inactive state.
    folder.SetActive(false);
    const pf::Ref<pf::Node> templates[] = {
        effect.TransformEffectSwing,        effect.TransformEffectHit,
        effect.TransformEffectWind,         effect.TransformEffectSetTrrain,
        effect.TransformEffectThunder,      effect.TransformEffectWeather,
        effect.TransformEffectVillageUp,    effect.TransformEffectVillageDamage,
        effect.TransformEffectResetClimate,
    };
    for (const pf::Ref<pf::Node>& t : templates) {
        ASSERT_TRUE(t);
        pf::Node& clone = engine.Instantiate(*t, nullptr);
        engine.Frame(1.0f / 60);
        // Summed over the whole clone, since an effect may be made of several particle systems and
        // not each has to emit in the first frame.
        int alive = 0;
        for (pf::ParticleSystem* p : clone.GetAllInChildren<pf::ParticleSystem>())
            alive += p->particleCount();
        EXPECT_GT(alive, 0) << t->name();
        // Only emission must have ended by now; particles already in the air may still be alive.
        engine.RunFor(4.0f);
        for (pf::ParticleSystem* p : clone.GetAllInChildren<pf::ParticleSystem>())
            EXPECT_FALSE(p->isEmitting()) << t->name();
    }
    // The exception: after the same 4 s every part of the fireworks must still be emitting.
    pf::Node& fireworks = engine.Instantiate(*effect.TransformEffectCelebrate, nullptr);
    engine.RunFor(4.0f);
    for (pf::ParticleSystem* p : fireworks.GetAllInChildren<pf::ParticleSystem>())
        EXPECT_TRUE(p->isEmitting()) << p->node().name();
    // The dash effect is held as a particle system and is checked on the original, without a
    // clone.
    ASSERT_TRUE(effect.ParticleDash);
    EXPECT_TRUE(effect.ParticleDash->looping);
}

} // namespace
