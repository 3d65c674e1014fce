/*
 * Runs value animations and delayed calls. A builder fills a Tween with callbacks,
 * TweenService::Add registers it in the object table and hands back a handle, and Update advances
 * it through step until finish marks it dead. Plain delayed calls leave stepped_ after their first
 * step and wait in batches, which collectDue and fire take over. finish frees only the object
 * table id; the memory stays until sweep, because stepped_, due_ and the batches hold raw pointers
 * to it. Handle setters that change what a batched call has to do unqueue it first.
 */
#include "platform/core/Tween.h"

#include "platform/core/Engine.h"
#include "platform/core/Rotation.h"

#include <algorithm>
#include <cmath>

namespace pf {

float Evaluate(Ease ease, float t) {
    // Holding t to [0, 1] means a caller cannot push a value past either end, whatever fraction it
    // passes.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease == Ease::Default ? kDefaultEase : ease) {
    case Ease::Default:
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        // The two halves meet at t = 0.5: the second gives 1 - 2 * 0.5 * 0.5 = 0.5, which is also
        // where the first was heading.
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u;
    }
    }
    return t;
}

// --- handle ---

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Tween* t = get()) {
        // A batch compares only durations with its shared position, so a call with a delay has to
        // be stepped alone. On a tween already running, step sees waited below the new delay and
        // holds the position until it has passed.
        Engine::Current().tweens().unqueue(*t);
        t->delay = std::max(0.0f, seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    // Needs no unqueue: batched calls have no apply, so their easing is not evaluated.
    if (Tween* t = get()) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (Tween* t = get()) {
        Engine::Current().tweens().unqueue(*t);
        // Any negative count becomes -1, the one value step tests for endless, and 0 becomes a
        // single loop.
        t->loops = loops < 0 ? -1 : std::max(1, loops);
        t->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) {
    if (Tween* t = get()) {
        // The batch advances on one clock for all its calls, so a call that changes clock cannot
        // stay in it.
        Engine::Current().tweens().unqueue(*t);
        t->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLink(Node& node) {
    if (Tween* t = get()) {
        Engine::Current().tweens().unqueue(*t);
        t->hasLink = true;
        t->link = Ref<Node>(node);
    }
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    if (Tween* t = get()) t->onStart = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (Tween* t = get()) {
        Engine::Current().tweens().unqueue(*t);
        t->onUpdate = std::move(fn);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (Tween* t = get()) t->onComplete = std::move(fn);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    Tween* t = get();
    if (!t) return;
    if (complete) {
        // A tween killed before its first step has not read its start value yet, and apply blends
        // from it. OnStart is not run on this path.
        if (!t->started && t->capture) t->capture();
        // An even number of yoyo loops ends where it began: with 2 loops the jump is to the start
        // value, with 3 to the end value. Endless yoyos jump to the end value.
        const bool backwards = t->loopType == LoopType::Yoyo && t->loops > 0 && t->loops % 2 == 0;
        if (t->apply) t->apply(Evaluate(t->ease, backwards ? 0.0f : 1.0f));
    }
    Engine::Current().tweens().finish(*t, complete);
}

// --- service ---

TweenService::~TweenService() {
    KillAll();
}

TweenHandle TweenService::Add(std::unique_ptr<Tween> tween) {
    tween->id_ = ObjectTable::Allocate(tween.get(), typeKey<Tween>());
    // Orders only grow, so appending below keeps both stepped_ and tweens_ sorted by them.
    tween->order = made_++;
    TweenHandle handle(Ref<Tween>::FromId(tween->id_));
    stepped_.push_back(tween.get());
    tweens_.push_back(std::move(tween));
    return handle;
}

// Ended tweens can stay in tweens_ until a sweep, so they are left out of the count.
size_t TweenService::activeCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead; }));
}

// Ends everything without running completions. Ids of tweens that finish already ended were freed
// there, hence the check.
void TweenService::KillAll() {
    for (auto& t : tweens_)
        if (!t->dead) {
            t->dead = true;
            ObjectTable::Free(t->id_);
        }
    stepped_.clear();
    batches_.clear();
    due_.clear();
    unqueued_.clear();
    tweens_.clear();
    dead_ = 0;
}

// The handle reads empty before the completion runs, so a completion may start
// a new tween and store it where the old handle was.
void TweenService::finish(Tween& t, bool runCompletion) {
    if (t.dead) return;
    t.dead = true;
    ++dead_;
    ObjectTable::Free(t.id_);
    if (runCompletion && t.onComplete) {
        // Moved into a local, so whatever the completion captured is released when the call
        // returns rather than at the next sweep.
        std::function<void()> fn = std::move(t.onComplete);
        fn();
    }
}

void TweenService::step(Tween& t, float dt) {
    // An empty reference alone could mean "never set", so the flags tell a destroyed node from
    // none at all. Checked before any callback, because the node builders' lambdas use the node
    // directly.
    if ((t.hasTarget && !t.target) || (t.hasLink && !t.link)) {
        finish(t, false);
        return;
    }
    if (t.waited < t.delay) {
        t.waited += dt;
        if (t.waited < t.delay) return;
        // Only the time beyond the delay counts as running time: with a delay of 1, 0.75 waited
        // and a dt of 0.5, the tween starts with 0.25.
        dt = t.waited - t.delay;
    }
    if (!t.started) {
        t.started = true;
        if (t.capture) t.capture();
        if (t.onStart) t.onStart();
        // OnStart may have killed this tween through its handle.
        if (t.dead) return;
    }
    t.position += dt;
    // Whole loops that this frame passed (a zero-length tween passes one at once).
    while (t.position >= t.duration) {
        ++t.loopsDone;
        if (t.loops != -1 && t.loopsDone >= t.loops) {
            // loopsDone already includes the loop just ended, so an even count means that loop ran
            // back to the start.
            const bool backwards = t.loopType == LoopType::Yoyo && t.loopsDone % 2 == 0;
            if (t.apply) t.apply(Evaluate(t.ease, backwards ? 0.0f : 1.0f));
            if (t.onUpdate) t.onUpdate();
            // If OnUpdate killed the tween, finish returns at once and the completion does not
            // run.
            finish(t, true);
            return;
        }
        // Subtracting a zero duration would never end this loop, so a zero-length tween passes one
        // loop per update.
        if (t.duration <= 0.0f) {
            t.position = 0.0f;
            break;
        }
        t.position -= t.duration;
    }
    // Most running tweens are delayed calls, which have no value to set.
    if (t.apply) {
        const float f = t.duration > 0.0f ? t.position / t.duration : 1.0f;
        // Here loopsDone counts the loops before the current one, so odd means running back. A
        // quarter of the way into the second loop, the easing is asked at 0.75.
        const bool backwards = t.loopType == LoopType::Yoyo && t.loopsDone % 2 == 1;
        t.apply(Evaluate(t.ease, backwards ? 1.0f - f : f));
    }
    if (t.onUpdate) t.onUpdate();
}

// After its first step, a call with nothing to do but wait joins the batch of
// this update's first steps on its clock: all of them hold the same position.
void TweenService::enqueue(Tween& t) {
    // One open batch per clock: index 0 takes scaled calls, index 1 unscaled ones.
    DelayedBatch*& batch = newBatch_[t.ignoreTimeScale ? 1 : 0];
    if (!batch) {
        batches_.push_back(std::make_unique<DelayedBatch>());
        batch = batches_.back().get();
        batch->unscaled = t.ignoreTimeScale;
        // The first call's position stands for all that join: each has taken one step from 0 with
        // the same delta.
        batch->position = t.position;
    }
    batch->entries.push_back({t.duration, t.order, &t});
    t.queued = true;
    t.batch = batch;
}

// Its settings are about to change: it is stepped again from the next update
// on, from where its batch has got to.
void TweenService::unqueue(Tween& t) {
    if (!t.queued) return;
    t.queued = false;
    t.position = t.batch->position;
    // Update walks stepped_ by index, and an insertion in the middle would shift what it has yet
    // to visit. The tween waits in unqueued_ until the walk is over.
    if (updating_) {
        unqueued_.push_back(&t);
        return;
    }
    insertStepped(t);
}

// A returning tween is usually older than those at the back, so it goes in by its order rather
// than at the end.
void TweenService::insertStepped(Tween& t) {
    const auto at = std::upper_bound(stepped_.begin(), stepped_.end(), t.order,
                                     [](uint64_t order, const Tween* s) { return order < s->order; });
    stepped_.insert(at, &t);
}

// Each batch adds this update's delta once; its calls now due, in the order made.
void TweenService::collectDue(float scaledDelta, float unscaledDelta) {
    due_.clear();
    for (auto& batch : batches_) {
        DelayedBatch& b = *batch;
        b.position += b.unscaled ? unscaledDelta : scaledDelta;
        // Entries are sorted by duration, so the scan stops at the first one not yet due. With
        // durations 1, 2 and 5 and a position of 2.1, next moves to the third.
        while (b.next < b.entries.size() && b.position >= b.entries[b.next].duration)
            due_.push_back(b.entries[b.next++]);
    }
    std::erase_if(batches_, [](const auto& b) { return b->next == b->entries.size(); });
    // Batches deliver their calls one after another, by length; Update needs them in one sequence
    // by age to merge with stepped_.
    std::sort(due_.begin(), due_.end(),
              [](const DelayedBatch::Entry& a, const DelayedBatch::Entry& b) { return a.order < b.order; });
}

// What its step would do on the update it is due: its one loop ends.
void TweenService::fire(Tween& t) {
    // An earlier callback in this update may have killed the call, or a setter may have taken it
    // out of its batch; its entry stays behind and is passed over here.
    if (t.dead || !t.queued) return;
    t.queued = false;
    ++t.loopsDone;
    finish(t, true);
}

void TweenService::Update(float scaledDelta, float unscaledDelta) {
    updating_ = true;
    // Earlier batches are already sorted and hold other positions, so this update's newcomers need
    // batches of their own.
    newBatch_[0] = newBatch_[1] = nullptr;
    collectDue(scaledDelta, unscaledDelta);
    // Tweens made during this update start with the next one.
    const size_t count = stepped_.size();
    size_t d = 0;
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *stepped_[i];
        // Merges two lists sorted by order: with due calls 3 and 7 and a stepped tween 5, they run
        // as 3, 5, 7.
        while (d < due_.size() && due_[d].order < t.order)
            fire(*due_[d++].tween);
        if (t.dead || t.queued) continue;
        const bool first = !t.started;
        step(t, t.ignoreTimeScale ? unscaledDelta : scaledDelta);
        // Only a tween whose whole remaining work is to reach its duration once may be batched;
        // anything with a value, a node, an update callback or more loops needs its own step. A
        // start delay rules it out too, since its position would differ from the batch's.
        if (first && !t.dead && t.started && t.delay == 0.0f && t.loops == 1 && !t.apply && !t.onUpdate &&
            !t.hasTarget && !t.hasLink)
            enqueue(t);
    }
    while (d < due_.size())
        fire(*due_[d++].tween);
    updating_ = false;

    for (DelayedBatch* batch : newBatch_)
        if (batch)
            std::sort(batch->entries.begin(), batch->entries.end(),
                      [](const DelayedBatch::Entry& a, const DelayedBatch::Entry& b) {
                          // Calls of equal length stay in the order they were made. Sorting waits
                          // until here because enqueue adds entries by age, not by length.
                          return a.duration != b.duration ? a.duration < b.duration : a.order < b.order;
                      });
    std::erase_if(stepped_, [](const Tween* t) { return t->dead || t->queued; });
    for (Tween* t : unqueued_)
        if (!t->dead) insertStepped(*t);
    unqueued_.clear();
    sweep();
}

// Ended tweens are freed once half of them may be; the batches first forget theirs.
void TweenService::sweep() {
    // Waiting until more than half are dead spreads the cost of compacting: of 10 tweens, 5 dead
    // are left in place and a sixth triggers the sweep.
    if (dead_ * 2 <= tweens_.size()) return;
    // Must come before the tweens are erased, as the test reads through the entry's pointer.
    // Entries before next were already collected and are not read again.
    for (auto& batch : batches_)
        batch->entries.erase(std::remove_if(batch->entries.begin() + static_cast<std::ptrdiff_t>(batch->next),
                                            batch->entries.end(),
                                            [](const DelayedBatch::Entry& e) { return e.tween->dead; }),
                             batch->entries.end());
    std::erase_if(batches_, [](const auto& b) { return b->next == b->entries.size(); });
    std::erase_if(tweens_, [](const auto& t) { return t->dead; });
    dead_ = 0;
}

// --- builders ---

namespace Tweens {
namespace {

std::unique_ptr<Tween> newTween(float duration, Node* target) {
    auto t = std::make_unique<Tween>();
    // A negative duration becomes 0, which completes a single-loop tween on its first step.
    t->duration = std::max(0.0f, duration);
    if (target) {
        t->hasTarget = true;
        t->target = Ref<Node>(*target);
    }
    return t;
}

template <class V, class Mix>
TweenHandle make(std::function<V()> get, std::function<void(const V&)> set, V end, float duration,
                 Node* target, Mix mix) {
    auto t = newTween(duration, target);
    // Shared by both lambdas: capture fills it when the tween really starts and apply reads it on
    // each step, so capture has to run first.
    auto start = std::make_shared<V>();
    t->capture = [get, start] { *start = get(); };
    t->apply = [set, start, end, mix](float k) { set(mix(*start, end, k)); };
    return Engine::Current().tweens().Add(std::move(t));
}

template <class V> V lerp(const V& a, const V& b, float k) {
    return a + (b - a) * k;
}

} // namespace

TweenHandle Float(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                  Node* target) {
    return make<float>(
        std::move(get), [set](const float& v) { set(v); }, end, duration, target, lerp<float>);
}

TweenHandle Vec3(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, glm::vec3 end,
                 float duration, Node* target) {
    return make<glm::vec3>(std::move(get), std::move(set), end, duration, target, lerp<glm::vec3>);
}

TweenHandle Vec4(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set, glm::vec4 end,
                 float duration, Node* target) {
    return make<glm::vec4>(std::move(get), std::move(set), end, duration, target, lerp<glm::vec4>);
}

TweenHandle Quat(std::function<glm::quat()> get, std::function<void(const glm::quat&)> set, glm::quat end,
                 float duration, Node* target) {
    // Slerp instead of a component-wise blend, so the turn keeps an even rate before easing and
    // takes the shorter arc.
    return make<glm::quat>(std::move(get), std::move(set), end, duration, target,
                           [](const glm::quat& a, const glm::quat& b, float k) { return Slerp(a, b, k); });
}

// Node builders capture the node by reference: the tween ends before a destroyed node could be touched.
TweenHandle Move(Node& node, glm::vec3 end, float duration) {
    return Vec3([&node] { return node.position(); }, [&node](const glm::vec3& v) { node.SetPosition(v); },
                end, duration, &node);
}

TweenHandle MoveLocalY(Node& node, float end, float duration) {
    return Float([&node] { return node.localPosition().y; },
                 [&node](float y) {
                     // The vector is read afresh on each step and only y replaced, so other
                     // changes to x and z meanwhile are kept.
                     glm::vec3 p = node.localPosition();
                     p.y = y;
                     node.SetLocalPosition(p);
                 },
                 end, duration, &node);
}

TweenHandle LocalRotate(Node& node, glm::quat end, float duration) {
    return Quat([&node] { return node.localRotation(); },
                [&node](const glm::quat& q) { node.SetLocalRotation(q); }, end, duration, &node);
}

TweenHandle LocalRotateEuler(Node& node, glm::vec3 endDegrees, float duration) {
    auto t = newTween(duration, &node);
    auto from = std::make_shared<glm::vec3>();
    // The goal depends on the start, which is known only at capture, so this builder cannot use
    // make with its fixed end. From 350 to 10 degrees the turn is +20 and the goal becomes 370;
    // from 10 to 350 it is -20 and the goal becomes -10.
    auto to = std::make_shared<glm::vec3>();
    // Each angle heads from its start by the shortest signed turn to its goal.
    t->capture = [&node, from, to, endDegrees] {
        *from = EulerAngles(node.localRotation());
        for (int i = 0; i < 3; ++i)
            (*to)[i] = (*from)[i] + DeltaAngle((*from)[i], endDegrees[i]);
    };
    t->apply = [&node, from, to](float k) { node.SetLocalRotation(Euler(lerp(*from, *to, k))); };
    return Engine::Current().tweens().Add(std::move(t));
}

TweenHandle Scale(Node& node, glm::vec3 end, float duration) {
    return Vec3([&node] { return node.localScale(); }, [&node](const glm::vec3& s) { node.SetLocalScale(s); },
                end, duration, &node);
}

TweenHandle Scale(Node& node, float end, float duration) {
    return Scale(node, glm::vec3(end), duration);
}

TweenHandle ScaleX(Node& node, float end, float duration) {
    return Float([&node] { return node.localScale().x; },
                 [&node](float x) {
                     // As in MoveLocalY, only one component is written, so ScaleX and ScaleY can
                     // run on the same node together.
                     glm::vec3 s = node.localScale();
                     s.x = x;
                     node.SetLocalScale(s);
                 },
                 end, duration, &node);
}

TweenHandle ScaleY(Node& node, float end, float duration) {
    return Float([&node] { return node.localScale().y; },
                 [&node](float y) {
                     glm::vec3 s = node.localScale();
                     s.y = y;
                     node.SetLocalScale(s);
                 },
                 end, duration, &node);
}

TweenHandle DelayedCall(float delay, std::function<void()> fn) {
    // The wait is the tween's duration, not its start delay, which is what lets it join a batch.
    // SetDelay therefore adds to it. With no target node, it runs whatever is destroyed meanwhile
    // unless SetLink binds it.
    auto t = newTween(delay, nullptr);
    t->onComplete = std::move(fn);
    return Engine::Current().tweens().Add(std::move(t));
}

} // namespace Tweens
} // namespace pf
