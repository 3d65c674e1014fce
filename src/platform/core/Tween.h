#pragma once
// Tweens animate a value over time; delayed calls are tweens with no value.
//
// A tween waits out its start delay, then reads its start value (so a value
// set during the delay is where it starts), runs `duration` seconds per loop
// through its easing, and completes after its last loop. Yoyo loops alternate
// forward and back; -1 loops repeat until killed. A tween on a node ends
// silently when that node is destroyed, and so does one bound to a node with
// SetLink. Kill() ends a tween without completing it. A handle reads empty
// once its tween has ended in any way.

#include "platform/core/Node.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

enum class Ease {
    Default,
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart
};
enum class LoopType { Restart, Yoyo };

// The easing of tweens that name none; one for the whole game.
constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);

struct DelayedBatch;

// The state of one tween; only the service and the builders touch it.
struct Tween {
    ObjectId objectId() const { return id_; }

    ObjectId id_;
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Default;
    bool ignoreTimeScale = false;
    bool hasTarget = false;
    Ref<Node> target;
    bool hasLink = false;
    Ref<Node> link;
    std::function<void()> capture;
    std::function<void(float)> apply;
    std::function<void()> onStart, onUpdate, onComplete;
    float waited = 0.0f;
    float position = 0.0f;
    int loopsDone = 0;
    bool started = false;
    bool dead = false;
    // Waiting in a batch of the service (see TweenService) rather than stepped every update.
    bool queued = false;
    DelayedBatch* batch = nullptr;
    uint64_t order = 0; // when it was made, for the update's order
};

// A running tween, or empty. Setters return the handle so they chain; on an empty one they do nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(std::nullptr_t) {}
    explicit TweenHandle(Ref<Tween> ref) : ref_(ref) {}

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: runs on unscaled time, so it goes on while the time scale is 0.
    TweenHandle& SetUpdate(bool ignoreTimeScale);
    TweenHandle& SetLink(Node& node);
    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);

    // Ends it now; with complete, it jumps to its end value and runs its completion first.
    void Kill(bool complete = false);
    bool IsActive() const { return static_cast<bool>(ref_); }
    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.ref_ == b.ref_; }

private:
    Tween* get() const { return ref_.get(); }
    Ref<Tween> ref_;
};

// Tweens are updated in the order they were made. Most running tweens are
// plain delayed calls waiting out their time, and those made in the same
// update on the same clock add the same deltas from the same start: each such
// batch keeps one sum, in the same float steps a call would add alone, and
// its calls, ordered by length, are looked at only once they are due. Due
// calls and the stepped tweens then run together in the order they were made,
// so what fires in a frame, and in what order, is what stepping every tween
// would fire.
struct DelayedBatch {
    struct Entry {
        float duration;
        uint64_t order;
        Tween* tween;
    };
    bool unscaled = false;
    float position = 0.0f;
    std::vector<Entry> entries; // by length, then by when made, once the batch is closed
    size_t next = 0;
};

class TweenService {
public:
    ~TweenService();
    TweenHandle Add(std::unique_ptr<Tween> tween);
    void Update(float scaledDelta, float unscaledDelta);
    size_t activeCount() const;
    void KillAll();

private:
    friend class TweenHandle;
    void step(Tween& t, float dt);
    void finish(Tween& t, bool runCompletion);
    // A waiting delayed call whose settings change goes back to being stepped.
    void unqueue(Tween& t);
    void insertStepped(Tween& t);
    void enqueue(Tween& t);
    void collectDue(float scaledDelta, float unscaledDelta);
    void fire(Tween& t);
    void sweep();

    std::vector<std::unique_ptr<Tween>> tweens_; // owns every tween, in the order made
    std::vector<Tween*> stepped_;                // the tweens stepped every update, in the order made
    std::vector<std::unique_ptr<DelayedBatch>> batches_;
    std::vector<DelayedBatch::Entry> due_;
    std::vector<Tween*> unqueued_;
    DelayedBatch* newBatch_[2] = {nullptr, nullptr}; // this update's, scaled and unscaled
    bool updating_ = false;
    uint64_t made_ = 0;
    size_t dead_ = 0;
};

// Builders. Every tween starts on the next tween update after it is made.
namespace Tweens {

// A value read through a getter and written through a setter. The target node,
// when given, ends the tween if it is destroyed.
TweenHandle Float(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                  Node* target = nullptr);
TweenHandle Vec3(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, glm::vec3 end,
                 float duration, Node* target = nullptr);
TweenHandle Vec4(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set, glm::vec4 end,
                 float duration, Node* target = nullptr);
TweenHandle Quat(std::function<glm::quat()> get, std::function<void(const glm::quat&)> set, glm::quat end,
                 float duration, Node* target = nullptr);

TweenHandle Move(Node& node, glm::vec3 end, float duration);
TweenHandle MoveLocalY(Node& node, float end, float duration);
TweenHandle LocalRotate(Node& node, glm::quat end, float duration);
// To Euler angles in degrees, each axis turning the shortest way.
TweenHandle LocalRotateEuler(Node& node, glm::vec3 endDegrees, float duration);
TweenHandle Scale(Node& node, glm::vec3 end, float duration);
TweenHandle Scale(Node& node, float end, float duration);
TweenHandle ScaleX(Node& node, float end, float duration);
TweenHandle ScaleY(Node& node, float end, float duration);

TweenHandle DelayedCall(float delay, std::function<void()> fn);

} // namespace Tweens
} // namespace pf
