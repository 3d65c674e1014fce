#pragma once
// The engine: owns the scene's nodes, runs the frame loop and ends objects.
//
// One frame, in this order:
//   1. Start of components added since the last frame (while their node is active);
//      in a scene's first frame, then the memory the old scene left goes back
//   2. input (the backend polls devices into the platform models)
//   3. physics steps: scaled time accumulates; per 0.02 s step, FixedUpdate of
//      every component, then the physics world's integration and its trigger
//      and collision callbacks; no steps while the time scale is 0
//   4. Update
//   5. tweens and delayed calls (scaled or unscaled time)
//   6. LateUpdate
//   7. the animation pass (OnAnimatorIK), then the animation controllers bend
//      their limbs toward the goals just set (ApplyIK); none in a headless run
//   8. render (the backend reads the scene; it never changes it)
//   9. end of frame: nodes destroyed this frame are freed, a requested scene load happens
// Components are called in the order they were added; one added during a
// phase is first called in the next frame.

#include "platform/core/Node.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class TweenService;
class Backend;

struct TimeState {
    float deltaTime = 0.0f;         // scaled frame delta (the step delta during physics steps)
    float unscaledDeltaTime = 0.0f; // real frame delta
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    double time = 0.0;         // scaled time since the engine started
    double unscaledTime = 0.0; // real time since the engine started
    long frameCount = 0;
    bool inFixedStep = false;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game runs in; exactly one exists at a time.
    static Engine& Current();
    static bool HasCurrent();

    Node& CreateNode(std::string name, Node* parent = nullptr);
    // Clones a template under a parent. References inside the copied tree that
    // point into the template point into the copy; all others are kept.
    Node& Instantiate(const Node& original, Node* parent = nullptr);

    // Ends the node and its subtree at the end of this frame.
    void Destroy(Node& node);
    void Destroy(Node& node, float delaySeconds, bool ignoreTimeScale = false);
    // Ends it now. Never call it on the node whose component is running.
    void DestroyImmediate(Node& node);

    const NodeList& roots() const { return roots_; }
    // A root node by name, or a path of names separated by '/'.
    Node* Find(std::string_view path) const;

    // Scenes are built by code registered under a name; a load happens at the end of the frame.
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    void LoadScene(std::string name);
    // Loads at once, outside the frame loop (start of a run, tests).
    bool LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }

    // Advances one frame by this much real time (clamped to 1/3 s, as a stall must not explode physics).
    void Frame(float unscaledDelta);
    // Runs frames of a fixed length until this much real time has passed.
    void RunFor(float seconds, float frameDelta = 1.0f / 60.0f);

    TimeState& time() { return time_; }
    TweenService& tweens() { return *tweens_; }
    void SetBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }
    // Nothing this engine runs is ever shown or heard (the headless runner):
    // work only a screen would show is skipped (the animation pass, the frame
    // callbacks of screen-only components such as particles), and game state
    // stays what it would be on screen. Once headless, always headless.
    void SetHeadless(bool headless);
    bool headless() const { return headless_; }

    // Called by physics after each step to deliver a trigger or collision to the components on a node.
    enum class Contact { TriggerEnter, TriggerExit, CollisionEnter };
    void DeliverContact(Node& node, Contact kind, Collider& other);

    // Called by the renderer once per rendered frame on the main camera's node:
    // the first enabled component there with OnRenderImage turns the rendered
    // source into the destination. Answers false when none did, and the
    // renderer copies the source itself.
    // FIXME: several effects on one camera would need a scratch target to chain.
    bool RenderImage(Node& node, RenderTarget& source, RenderTarget& destination);

    // Called between integration and contact delivery of each physics step.
    using StepHook = std::function<void(float)>;
    void SetPhysicsStep(StepHook hook) { physicsStep_ = std::move(hook); }
    // Told when a watched node moves, turns active or inactive, or is
    // destroyed (itself or through an ancestor); the physics world watches the
    // nodes of its resting colliders so it need not look at them every step.
    using WatchHook = std::function<void(Node&)>;
    void SetWatchHook(WatchHook hook) { watchHook_ = std::move(hook); }
    // Told when a scene load has ended every node of the old scene, before
    // the new one is built: the physics world takes its slots back there, so
    // the new scene's colliders reuse them instead of growing its arrays.
    using SceneEndHook = std::function<void()>;
    void SetSceneEndHook(SceneEndHook hook) { sceneEndHook_ = std::move(hook); }

private:
    friend class Node;
    friend struct NodeDelete;
    friend void registerComponent(Engine&, Node&, ComponentBox&);
    // First, so it outlives every node and box that lives in it.
    BlockPool pool_;
    struct Entry {
        ObjectId id;
        const ComponentType* type;
    };
    using Hook = void (*)(void*);

    Node& makeNode(std::string name, Node* parent);
    NodePtr newNode(std::string name);
    void attach(NodePtr node, Node* parent);
    NodePtr detach(Node& node);
    void freeTree(Node& node);
    void noteWatched(Node& node) {
        if (watchHook_) watchHook_(node);
    }
    void runStarts();
    void runHook(std::vector<Entry>& list, Hook ComponentType::*hook);
    void endOfFrame();
    void compact(std::vector<Entry>& list);
    void destroyAll();

    NodeList roots_; // released by ~Engine
    std::vector<Entry> starts_, fixedUpdates_, updates_, lateUpdates_, animatorIKs_, applyIKs_;
    std::vector<Entry> pendingStarts_, waitingStarts_; // runStarts' lists, kept for their capacity
    std::vector<ObjectId> destroyQueue_;
    // Components ended since the callback lists were last swept of them.
    size_t endedComponents_ = 0;
    // Bumped whenever a node's activity in the hierarchy may change or a
    // Start is queued: while it holds still, Starts that wait on inactive
    // nodes go on waiting, and the frame need not look at them.
    uint64_t startsEpoch_ = 0;
    uint64_t quietEpoch_ = 0;
    bool startsQuiet_ = false;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::unique_ptr<TweenService> tweens_;
    Backend* backend_ = nullptr;
    StepHook physicsStep_;
    WatchHook watchHook_;
    SceneEndHook sceneEndHook_;
    TimeState time_;
    double accumulator_ = 0.0;
    bool headless_ = false;
    bool sceneStarting_ = false; // a scene was built and has not run its first Starts
};

// Time of the current engine, for game code.
namespace Time {
inline float deltaTime() {
    return Engine::Current().time().deltaTime;
}
inline float unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime;
}
inline float fixedDeltaTime() {
    return Engine::Current().time().fixedDeltaTime;
}
inline float timeScale() {
    return Engine::Current().time().timeScale;
}
inline void SetTimeScale(float scale) {
    Engine::Current().time().timeScale = scale;
}
inline double time() {
    return Engine::Current().time().time;
}
inline long frameCount() {
    return Engine::Current().time().frameCount;
}
} // namespace Time

// Shorthands for game code.
inline void Destroy(Node& node) {
    Engine::Current().Destroy(node);
}
inline void Destroy(Node& node, float delay) {
    Engine::Current().Destroy(node, delay);
}
inline Node& Instantiate(const Node& original, Node* parent) {
    return Engine::Current().Instantiate(original, parent);
}

} // namespace pf
