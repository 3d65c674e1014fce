/*
 * Runs tweens inside a pf::Engine with chosen frame lengths and checks the values, callbacks and
 * handle states they leave behind. The fixture tests set a tween up on a node, advance time, then
 * read the result, and a parameterized suite checks the easing curves at single points. The last
 * test draws a random plan from a seed, plays it both in a simple stepping model and in the
 * engine, and compares the two event logs.
 */
#include "platform/core/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Rotation.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using pf::Ease;
using pf::LoopType;
using pf::Node;
using pf::TweenHandle;
namespace Tweens = pf::Tweens;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // 0.1 s frames make the arithmetic readable.
    void run(float seconds) { engine.RunFor(seconds, 0.1f); }
    // Must stay above node, whose initializer creates it in this engine.
    pf::Engine engine;
    Node& node = engine.CreateNode("n");
};

TEST_F(TweenTest, LinearMoveReachesItsEndAndTheHandleEmpties) {
    // Linear puts half the time at half the distance, 5 of 10. Ease::Default gives 0.75 at that
    // point, as the ease cases further down expect.
    TweenHandle h = Tweens::Move(node, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(node.position().x, 5.0f, 1e-4);
    EXPECT_TRUE(h.IsActive());
    run(0.5f);
    EXPECT_NEAR(node.position().x, 10.0f, 1e-4);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    int started = 0;
    // The target equals the node's initial scale of 1, so a start value read here, at creation,
    // would leave the tween nothing to do.
    Tweens::Scale(node, 1.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++started; });
    run(0.3f);
    node.SetLocalScale(glm::vec3(0.0f)); // set during the delay: the tween grows from here
    // 0.3 s and 0.2 s use up the delay exactly: OnStart has run, but no tween time has passed and
    // the scale is still 0.
    run(0.2f);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(node.localScale().x, 0.0f, 1e-4);
    run(0.5f);
    EXPECT_NEAR(node.localScale().x, 0.5f, 1e-4);
    run(0.5f);
    EXPECT_NEAR(node.localScale().x, 1.0f, 1e-4);
}

TEST_F(TweenTest, YoyoLoopsGoOutAndBack) {
    int completions = 0;
    // One loop is one leg of 1 s, so two Yoyo loops make a single round trip, and OnComplete waits
    // for the end of the second leg.
    Tweens::Scale(node, 0.5f, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });
    run(1.0f);
    EXPECT_NEAR(node.localScale().x, 0.5f, 1e-4);
    // Halfway through the way back from 0.5 to 1, hence 0.75.
    run(0.5f);
    EXPECT_NEAR(node.localScale().x, 0.75f, 1e-4);
    run(0.5f);
    EXPECT_NEAR(node.localScale().x, 1.0f, 1e-4);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RestartLoopsBeginAgainFromTheStart) {
    Tweens::MoveLocalY(node, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3);
    // Halfway through the second pass: 0.5 * 4 = 2. A loop that went on from the previous end
    // would stand at 6.
    run(1.5f);
    EXPECT_NEAR(node.localPosition().y, 2.0f, 1e-4);
    run(1.5f);
    EXPECT_NEAR(node.localPosition().y, 4.0f, 1e-4);
    // A finished tween must also leave the engine's count, not just stop moving.
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, InfiniteYoyoRunsUntilKilledAndKillDoesNotComplete) {
    bool completed = false;
    TweenHandle h =
        Tweens::Scale(node, 2.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            completed = true;
        });
    // Ten full legs bring the scale back to 1, and the eleventh is halfway out to 2, so 1.5.
    run(10.5f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_NEAR(node.localScale().x, 1.5f, 1e-3);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    // More time after the kill shows that the value stays where it was and that no late completion
    // arrives.
    run(1.0f);
    EXPECT_FALSE(completed);
    EXPECT_NEAR(node.localScale().x, 1.5f, 1e-3);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    bool completed = false;
    TweenHandle h = Tweens::Move(node, {3, 0, 0}, 5.0f).OnComplete([&] { completed = true; });
    run(0.1f);
    // Just 0.1 s of 5 s has passed, so x = 3 can come from nothing but the kill. No frame runs
    // before the checks: the jump and the callback happen inside Kill.
    h.Kill(true);
    EXPECT_TRUE(completed);
    EXPECT_NEAR(node.position().x, 3.0f, 1e-4);
}

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroAndUnscaledOnesGoOn) {
    Node& other = engine.CreateNode("other");
    Tweens::MoveLocalY(node, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::MoveLocalY(other, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    int delayed = 0;
    Tweens::DelayedCall(0.5f, [&] { ++delayed; }).SetUpdate(true);
    Tweens::DelayedCall(0.5f, [&] { ++delayed; });
    // Takes effect on tweens that already exist. The scaled move and the scaled call stand still,
    // while the unscaled ones see the full 0.6 s: the move reaches 0.6 and its call passes 0.5 s.
    engine.time().timeScale = 0.0f;
    run(0.6f);
    EXPECT_NEAR(node.localPosition().y, 0.0f, 1e-4);
    EXPECT_NEAR(other.localPosition().y, 0.6f, 1e-4);
    EXPECT_EQ(delayed, 1);
}

TEST_F(TweenTest, TweenOnADestroyedNodeEndsSilently) {
    bool completed = false;
    TweenHandle h = Tweens::Move(node, {1, 1, 1}, 1.0f).OnComplete([&] { completed = true; });
    run(0.2f);
    engine.Destroy(node);
    // Well past the 1 s duration, so a tween that outlived its node would have completed by now.
    run(2.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, LinkedDelayedCallDiesWithItsNode) {
    Node& owner = engine.CreateNode("owner");
    bool called = false;
    // A delayed call has no node of its own; the link ties it to the owner's lifetime.
    TweenHandle h = Tweens::DelayedCall(1.0f, [&] { called = true; }).SetLink(owner);
    engine.Destroy(owner);
    run(2.0f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, CompletionMayStartANewTweenInTheSameHandle) {
    TweenHandle slot;
    int chain = 0;
    // The callback captures slot by reference and assigns to it while the first call is still
    // finishing. That works only if the engine has let go of the finished tween and does not clear
    // the new handle afterwards.
    slot = Tweens::DelayedCall(0.2f, [&] {
        ++chain;
        EXPECT_FALSE(slot.IsActive()); // the finished tween already reads empty
        slot = Tweens::DelayedCall(0.2f, [&] { ++chain; });
    });
    run(0.25f);
    EXPECT_EQ(chain, 1);
    EXPECT_TRUE(slot.IsActive());
    run(0.3f);
    EXPECT_EQ(chain, 2);
    EXPECT_FALSE(slot.IsActive());
}

TEST_F(TweenTest, EulerRotationTurnsTheShortWay) {
    node.SetLocalRotation(pf::Euler(0, 350, 0));
    // From 350 to 10 the short way is 20 degrees through 0, so half the time gives 0. Plain
    // interpolation of the angles would pass through 180.
    Tweens::LocalRotateEuler(node, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    run(0.5f);
    // DeltaAngle compares across the wrap, so 359.999 counts as close to 0.
    EXPECT_NEAR(pf::DeltaAngle(pf::EulerAngles(node.localRotation()).y, 0.0f), 0.0f, 1e-2);
    run(0.5f);
    EXPECT_NEAR(pf::DeltaAngle(pf::EulerAngles(node.localRotation()).y, 10.0f), 0.0f, 1e-2);
}

TEST_F(TweenTest, FloatTweenWritesThroughTheSetterEveryUpdate) {
    float value = 0.0f;
    int updates = 0;
    Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 360.0f, 0.5f)
        .SetEase(Ease::InQuart)
        .OnUpdate([&] { ++updates; });
    // 0.2 s of 0.5 s is t = 0.4, and InQuart gives 0.4 to the fourth, 0.0256, so about 9.2 of 360.
    run(0.2f);
    EXPECT_NEAR(value, 360.0f * 0.4f * 0.4f * 0.4f * 0.4f, 1e-3);
    run(0.3f);
    EXPECT_FLOAT_EQ(value, 360.0f);
    // 0.5 s in frames of 0.1 s is five updates; the one that finishes the tween counts too.
    EXPECT_EQ(updates, 5);
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, Evaluates) {
    EXPECT_NEAR(pf::Evaluate(GetParam().ease, GetParam().t), GetParam().expected, 1e-5);
}

// InOutCubic is 4 * t^3 in the first half, 4 * 0.015625 = 0.0625 at 0.25, and its mirror image in
// the second, 1 - 0.0625 = 0.9375 at 0.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, EaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuart, 0.5f, 0.0625f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InOutCubic, 0.75f, 0.9375f},
                      EaseCase{Ease::Default, 0.5f, 0.75f}, EaseCase{Ease::OutQuad, 1.0f, 1.0f},
                      EaseCase{Ease::InOutCubic, 0.0f, 0.0f}));

} // namespace

// Plain delayed calls wait in batches instead of being stepped every update.
// What fires, when, and in what order among the other tweens must be what
// stepping every tween each update gives: the reference here does that, over
// seeded mixes of delayed calls, value tweens, frame lengths, time scales,
// completions that make or kill calls, and calls re-clocked or killed
// between frames.
TEST(TweenBatchTest, DelayedCallsFireAsIfEachWereSteppedEveryUpdate) {
    // One tween in the reference model. Its id is its index in items, plans and handles alike, so
    // dead items are marked and never erased.
    struct Item {
        int id;
        bool value; // a value tween: logs each update
        float duration;
        bool unscaled;
        float position = 0.0f;
        bool alive = true;
    };
    // A completion is logged as the id itself and a value update as -1 - id, so id 0 gives 0 and
    // -1 and the two kinds cannot collide.
    struct Event {
        int frame, id;
        bool operator==(const Event&) const = default;
    };
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        // The output of mt19937 is fixed by the standard, so taking a remainder gives the same
        // plan for a seed on every platform; the standard distributions do not promise that.
        auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
        // 0 to 0.975 s in steps of 0.025, so calls of zero length occur too.
        auto length = [&] { return static_cast<float>(rng() % 40) * 0.025f; };
        // What each completion does, drawn once so both runs do the same.
        struct Plan {
            float spawn = -1.0f; // a new call of this length, or none
            bool spawnValue = false;
            bool killNext = false; // kills the next call still alive
        };
        // The size is also the cap on tweens: both runs stop spawning once they hold this many,
        // which keeps plans[id] in range.
        std::vector<Plan> plans(2000);
        for (Plan& p : plans) {
            if (chance(50)) p.spawn = length();
            p.spawnValue = chance(15);
            p.killNext = chance(20);
        }

        std::vector<Event> expected, actual;
        // Both logs read this one counter through reference captures, so their frame numbers
        // agree.
        int frame = 0;

        // The reference: every live item steps in the order made.
        std::vector<Item> items;
        auto refAdd = [&](bool value, float duration, bool unscaled) {
            items.push_back({static_cast<int>(items.size()), value, duration, unscaled});
        };
        // Must keep the same order as done below: log, spawn, then kill. As the spawn comes first,
        // the new call can itself be the one that killNext removes.
        std::function<void(int)> refComplete = [&](int id) {
            items[static_cast<size_t>(id)].alive = false;
            expected.push_back({frame, id});
            const Plan& p = plans[static_cast<size_t>(id)];
            if (p.spawn >= 0.0f && items.size() < plans.size()) refAdd(p.spawnValue, p.spawn, false);
            if (p.killNext)
                for (size_t k = static_cast<size_t>(id) + 1; k < items.size(); ++k)
                    if (items[k].alive) {
                        items[k].alive = false;
                        break;
                    }
        };

        // The engine's run of the same plan.
        pf::Engine engine;
        std::vector<TweenHandle> handles;
        // A std::function, because done calls it again to spawn.
        std::function<void(bool, float, bool)> add = [&](bool value, float duration, bool unscaled) {
            const int id = static_cast<int>(handles.size());
            // id is captured by value because the callback runs after add has returned. The rest
            // is captured by reference and lives until the end of the seed's pass.
            auto done = [&, id] {
                actual.push_back({frame, id});
                const Plan& p = plans[static_cast<size_t>(id)];
                if (p.spawn >= 0.0f && handles.size() < plans.size()) add(p.spawnValue, p.spawn, false);
                if (p.killNext)
                    for (size_t k = static_cast<size_t>(id) + 1; k < handles.size(); ++k)
                        if (handles[k].IsActive()) {
                            // Kill without completing, so nothing is logged, just as the model
                            // merely clears alive.
                            handles[k].Kill();
                            break;
                        }
            };
            TweenHandle h = value ? Tweens::Float([] { return 0.0f; },
                                                  [&, id](float) {
                                                      actual.push_back({frame, -1 - id});
                                                  },
                                                  1.0f, duration)
                                        .OnComplete(done)
                                  : Tweens::DelayedCall(duration, done);
            h.SetUpdate(unscaled);
            handles.push_back(h);
        };

        for (int i = 0; i < 60; ++i) {
            const bool value = chance(20), unscaled = chance(30);
            const float d = length();
            // Both runs get the same draws in the same order, which keeps ids and handle indexes
            // in step.
            refAdd(value, d, unscaled);
            add(value, d, unscaled);
        }
        constexpr float kDeltas[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.0123f};
        for (frame = 0; frame < 400; ++frame) {
            if (chance(5)) engine.time().timeScale = chance(50) ? 0.0f : (chance(50) ? 1.0f : 0.5f);
            // Between frames: a live call changes its clock, or is killed (completing or not).
            if (chance(10) && !items.empty()) {
                // Choices depend on the model's state and never on the engine's, so one random
                // stream can drive both runs.
                const size_t k = rng() % items.size();
                const int what = static_cast<int>(rng() % 3);
                if (items[k].alive && !items[k].value) {
                    if (what == 0) {
                        // The position is kept: time gathered on the old clock still counts after
                        // the switch.
                        items[k].unscaled = !items[k].unscaled;
                        handles[k].SetUpdate(items[k].unscaled);
                    } else {
                        // Completing here may append to items, which is why the item is reached by
                        // index and not through a reference.
                        if (what == 1) refComplete(static_cast<int>(k));
                        items[k].alive = false;
                        handles[k].Kill(what == 1);
                    }
                }
            }
            const float unscaledDelta = kDeltas[rng() % std::size(kDeltas)];
            const float scaledDelta = unscaledDelta * engine.time().timeScale;
            // Fixed before stepping, so an item spawned during this frame takes its first step in
            // the next one.
            const size_t count = items.size();
            for (size_t k = 0; k < count; ++k) {
                Item& it = items[k];
                if (!it.alive) continue;
                it.position += it.unscaled ? unscaledDelta : scaledDelta;
                // A zero-length call ends on its first step even at time scale 0, since 0 >= 0.
                const bool ends = it.position >= it.duration;
                // Logged before the completion, so a value tween's last frame shows its update
                // first.
                if (it.value) expected.push_back({frame, -1 - it.id});
                // it must not be used after this call: a spawn can reallocate items and leave the
                // reference dangling.
                if (ends) refComplete(it.id);
            }
            engine.Frame(unscaledDelta);
        }
        ASSERT_EQ(actual, expected) << "seed " << seed;
        ASSERT_GT(expected.size(), 200u) << "seed " << seed; // the plan did fire things
    }
}
