#include "platform/core/Engine.h"

#include "platform/core/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Tween.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>

namespace pf {
namespace {

Engine* g_current = nullptr;

// A stall (a debugger, a dragged window) must not turn into hundreds of physics steps.
constexpr float kMaxFrameDelta = 1.0f / 3.0f;

} // namespace

Engine::Engine() : tweens_(std::make_unique<TweenService>()) {
    // Like the block pool's spare chunks, the heap keeps a torn-down scene's
    // memory warm for the next one.
    System::KeepFreedHeapMemory();
    if (g_current) {
        Log::Fatal("a second engine was created");
    }
    g_current = this;
}

Engine::~Engine() {
    destroyAll();
    roots_.release(pool_);
    tweens_->KillAll();
    g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) detail::emptyReference("the engine");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

NodePtr Engine::newNode(std::string name) {
    static_assert(alignof(Node) <= BlockPool::kGrain);
    return NodePtr(new (pool_.allocate(sizeof(Node))) Node(std::move(name)));
}

Node& Engine::makeNode(std::string name, Node* parent) {
    NodePtr node = newNode(std::move(name));
    Node& ref = *node;
    ref.id_ = ObjectTable::Allocate(&ref, typeKey<Node>());
    attach(std::move(node), parent);
    return ref;
}

Node& Engine::CreateNode(std::string name, Node* parent) {
    return makeNode(std::move(name), parent);
}

void Engine::attach(NodePtr node, Node* parent) {
    node->parent_ = parent;
    node->markDirty();
    node->forgetActive();
    ++startsEpoch_;
    if (parent) {
        parent->children_.push_back(pool_, std::move(node));
    } else {
        roots_.push_back(pool_, std::move(node));
    }
}

NodePtr Engine::detach(Node& node) {
    auto& list = node.parent_ ? node.parent_->children_ : roots_;
    NodePtr* it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &node; });
    NodePtr owned = std::move(*it);
    list.erase(it);
    node.parent_ = nullptr;
    return owned;
}

void registerComponent(Engine& engine, Node& node, ComponentBox& box) {
    Component& c = box.component();
    c.node_ = &node;
    if (c.id_.empty()) {
        c.id_ = ObjectTable::Allocate(box.object(), box.type->key);
    } else {
        ObjectTable::Bind(c.id_, box.object(), box.type->key);
    }
    const Engine::Entry entry{c.id_, box.type};
    c.started_ = box.type->start == nullptr;
    if (box.type->start) {
        engine.starts_.push_back(entry);
        ++engine.startsEpoch_;
    }
    const bool frames = !(engine.headless_ && box.type->screenOnly);
    if (box.type->fixedUpdate && frames) engine.fixedUpdates_.push_back(entry);
    if (box.type->update && frames) engine.updates_.push_back(entry);
    if (box.type->lateUpdate && frames) engine.lateUpdates_.push_back(entry);
    if (box.type->animatorIK) engine.animatorIKs_.push_back(entry);
    if (box.type->applyIK) engine.applyIKs_.push_back(entry);
}

// Cloning runs in three passes: reserve an id for every node and component of
// the template, copy the nodes, then copy the components with the id map
// active so that each Ref copied into the clone is redirected to the copy of
// its target when that target lies inside the template.
Node& Engine::Instantiate(const Node& original, Node* parent) {
    struct Item {
        const Node* from;
        int parent; // index into the list, -1 for the root
    };
    // Scratch lists kept between calls (the world clones a template per tile);
    // nothing that runs inside a clone instantiates again.
    static thread_local std::vector<Item> order;
    static thread_local std::vector<Node*> copies;
    static thread_local std::vector<ObjectId> componentIds;
    static thread_local detail::RemapTable map;
    order.assign(1, {&original, -1});
    size_t objects = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        objects += 1 + order[i].from->components_.size();
        for (const auto& c : order[i].from->children_)
            order.push_back({c.get(), static_cast<int>(i)});
    }
    map.clear();
    map.reserve(objects);
    copies.clear();
    for (const Item& item : order) {
        const Node& n = *item.from;
        NodePtr copy = newNode(n.name_);
        Node& c = *copy;
        c.id_ = ObjectTable::Allocate(&c, typeKey<Node>());
        map.add(n.id_, c.id_);
        c.active_ = n.active_;
        c.layer_ = n.layer_;
        c.localPosition_ = n.localPosition_;
        c.localRotation_ = n.localRotation_;
        c.localScale_ = n.localScale_;
        // The template says how many of each there will be: no regrowth later.
        c.children_.reserve(pool_, n.children_.size());
        c.components_.reserve(pool_, n.components_.size());
        attach(std::move(copy), item.parent < 0 ? parent : copies[static_cast<size_t>(item.parent)]);
        copies.push_back(&c);
    }
    componentIds.clear();
    for (const Item& item : order)
        for (const auto& box : item.from->components_) {
            componentIds.push_back(ObjectTable::Reserve());
            map.add(box->component().id_, componentIds.back());
        }

    const detail::RemapTable* previous = detail::activeRemap;
    detail::activeRemap = &map;
    size_t k = 0;
    for (size_t i = 0; i < order.size(); ++i)
        for (const auto& box : order[i].from->components_) {
            ComponentBox* clone = box->cloneIn(pool_);
            clone->component().id_ = componentIds[k++];
            copies[i]->components_.push_back(pool_, clone);
        }
    detail::activeRemap = previous;
    for (Node* c : copies)
        for (auto& box : c->components_)
            registerComponent(*this, *c, *box);
    return *copies.front();
}

void Engine::Destroy(Node& node) {
    if (node.pendingDestroy_) return;
    node.pendingDestroy_ = true;
    if (node.watchBelow_) node.noteSubtree();
    destroyQueue_.push_back(node.id_);
}

void Engine::Destroy(Node& node, float delaySeconds, bool ignoreTimeScale) {
    Ref<Node> ref(node);
    Tweens::DelayedCall(delaySeconds, [this, ref] {
        if (Node* n = ref.get()) Destroy(*n);
    }).SetUpdate(ignoreTimeScale);
}

void Engine::DestroyImmediate(Node& node) {
    if (node.watchBelow_) node.noteSubtree();
    NodePtr owned = detach(node);
    freeTree(*owned);
}

// Frees ids depth first; the memory goes when the owning pointer does.
void Engine::freeTree(Node& node) {
    for (auto& c : node.children_)
        freeTree(*c);
    for (auto& box : node.components_)
        ObjectTable::Free(box->component().id_);
    endedComponents_ += node.components_.size();
    ObjectTable::Free(node.id_);
}

Node* Engine::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    Node* node = nullptr;
    for (const auto& r : roots_)
        if (r->name_ == first) {
            node = r.get();
            break;
        }
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    while (node && !rest.empty()) {
        const size_t next = rest.find('/');
        node = node->Find(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    return node;
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

void Engine::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
}

bool Engine::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        Log::Error("no scene named \"" + name + "\"");
        return false;
    }
    destroyAll();
    tweens_->KillAll();
    roots_.release(pool_);
    pool_.Reset();
    if (sceneEndHook_) sceneEndHook_();
    activeScene_ = name;
    it->second(*this);
    sceneStarting_ = true;
    return true;
}

void Engine::destroyAll() {
    while (!roots_.empty())
        DestroyImmediate(*roots_.back());
    destroyQueue_.clear();
    for (auto* list : {&starts_, &fixedUpdates_, &updates_, &lateUpdates_, &animatorIKs_, &applyIKs_})
        list->clear();
    endedComponents_ = 0;
}

void Engine::SetHeadless(bool headless) {
    if (headless == headless_) return;
    if (!headless) Log::Fatal("a headless engine was given a screen again");
    headless_ = true;
    // What was registered before loses its screen-only frames now.
    for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_})
        std::erase_if(*list, [](const Entry& e) { return e.type->screenOnly; });
}

void Engine::runHook(std::vector<Entry>& list, Hook ComponentType::*hook) {
    // Index loop: components added while this runs append to the list and wait for the next frame.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = list[i];
        void* object = ObjectTable::Resolve(e.id, e.type->key);
        if (!object) continue;
        const Component* c = e.type->asComponent(object);
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        (e.type->*hook)(object);
    }
}

void Engine::runStarts() {
    // Most frames start nothing: the list then holds only components waiting
    // on inactive nodes (the templates'), looked at without being rebuilt,
    // and not even looked at while no activity has changed since. One that
    // waits only for its own enabled flag is looked at every frame, since
    // nothing tells when that flag is set.
    if (startsQuiet_ && quietEpoch_ == startsEpoch_) return;
    bool allOnInactiveNodes = true;
    const bool nothingToDo = std::all_of(starts_.begin(), starts_.end(), [&](const Entry& e) {
        void* object = ObjectTable::Resolve(e.id, e.type->key);
        if (!object) return false;
        const Component& c = *e.type->asComponent(object);
        if (c.isActiveAndEnabled()) return false;
        if (c.node().activeInHierarchy()) allOnInactiveNodes = false;
        return true;
    });
    startsQuiet_ = nothingToDo && allOnInactiveNodes;
    quietEpoch_ = startsEpoch_;
    if (nothingToDo) return;
    // Start may add components (start-up builds the world); they start in the same pass.
    // The three lists trade buffers and keep them: every object made in a
    // frame queues its Start, and a list grown afresh each time left the
    // heap blocks of every size.
    for (int round = 0; round < 64 && !starts_.empty(); ++round) {
        pendingStarts_.clear();
        pendingStarts_.swap(starts_);
        waitingStarts_.clear();
        for (const Entry& e : pendingStarts_) {
            void* object = ObjectTable::Resolve(e.id, e.type->key);
            if (!object) continue;
            if (!e.type->asComponent(object)->isActiveAndEnabled()) {
                waitingStarts_.push_back(e);
                continue;
            }
            e.type->asComponent(object)->started_ = true;
            e.type->start(object);
        }
        if (starts_.empty()) {
            // Back into the buffer that held them all, for the next frame's.
            pendingStarts_.assign(waitingStarts_.begin(), waitingStarts_.end());
            starts_.swap(pendingStarts_);
            return;
        }
        starts_.insert(starts_.begin(), waitingStarts_.begin(), waitingStarts_.end());
    }
}

void Engine::DeliverContact(Node& node, Contact kind, Collider& other) {
    void (*ComponentType::*hook)(void*, Collider&) =
        kind == Contact::TriggerEnter  ? &ComponentType::triggerEnter
        : kind == Contact::TriggerExit ? &ComponentType::triggerExit
                                       : &ComponentType::collisionEnter;
    // Copy the entries first: a handler may add components or destroy the node.
    // A node has a handful, so they stay on the stack: a crowd delivers
    // thousands of contacts a second.
    Entry local[8];
    std::vector<Entry> more;
    Entry* entries = local;
    if (node.components_.size() > std::size(local)) {
        more.resize(node.components_.size());
        entries = more.data();
    }
    size_t count = 0;
    for (const auto& box : node.components_)
        if (box->type->*hook) entries[count++] = {box->component().id_, box->type};
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        void* object = ObjectTable::Resolve(e.id, e.type->key);
        if (!object || !e.type->asComponent(object)->isActiveAndEnabled()) continue;
        (e.type->*hook)(object, other);
    }
}

bool Engine::RenderImage(Node& node, RenderTarget& source, RenderTarget& destination) {
    for (const auto& box : node.components_) {
        Component& c = box->component();
        if (!box->type->renderImage || !c.started_ || !c.isActiveAndEnabled()) continue;
        box->type->renderImage(box->object(), source, destination);
        return true;
    }
    return false;
}

void Engine::Frame(float unscaledDelta) {
    TimeState& t = time_;
    t.unscaledDeltaTime = std::clamp(unscaledDelta, 0.0f, kMaxFrameDelta);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;

    runStarts();
    // The new scene has started in the memory the old one left: what it did
    // not take again goes back to the system, once per scene, so a world
    // costs its own memory, not that of the most crowded world before it.
    if (sceneStarting_) {
        sceneStarting_ = false;
        pool_.Trim();
        System::ReturnFreedHeapMemory();
    }
    if (backend_) backend_->PollInput(*this);

    accumulator_ += t.deltaTime;
    const float frameDelta = t.deltaTime;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    while (t.timeScale > 0.0f && accumulator_ >= t.fixedDeltaTime) {
        accumulator_ -= t.fixedDeltaTime;
        runHook(fixedUpdates_, &ComponentType::fixedUpdate);
        if (physicsStep_) physicsStep_(t.fixedDeltaTime);
    }
    t.inFixedStep = false;
    t.deltaTime = frameDelta;

    runHook(updates_, &ComponentType::update);
    tweens_->Update(t.deltaTime, t.unscaledDeltaTime);
    runHook(lateUpdates_, &ComponentType::lateUpdate);
    // Poses are only ever seen: a headless run leaves its figures' limbs alone.
    if (!headless_) {
        runHook(animatorIKs_, &ComponentType::animatorIK);
        runHook(applyIKs_, &ComponentType::applyIK);
    }
    if (backend_) backend_->Render(*this);

    t.time += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    ++t.frameCount;
    endOfFrame();
}

void Engine::RunFor(float seconds, float frameDelta) {
    // Count frames rather than summing floats so that N seconds is always the same number of frames.
    const long frames = static_cast<long>(seconds / frameDelta + 0.5f);
    for (long i = 0; i < frames; ++i)
        Frame(frameDelta);
}

void Engine::compact(std::vector<Entry>& list) {
    std::erase_if(list, [](const Entry& e) { return !ObjectTable::Alive(e.id); });
}

void Engine::endOfFrame() {
    // A destroyed node's subtree may hold other queued nodes; those are gone by then and skipped.
    std::vector<ObjectId> queue;
    queue.swap(destroyQueue_);
    for (ObjectId id : queue)
        if (Node* n = static_cast<Node*>(ObjectTable::Resolve(id, typeKey<Node>()))) DestroyImmediate(*n);
    // The lists skip ended components anyway, so they are swept only once
    // an eighth of them may be dead, not after every frame that ended a
    // node: a crowd's world ends an effect nearly every frame.
    const auto lists = {&fixedUpdates_, &updates_, &lateUpdates_, &animatorIKs_, &applyIKs_};
    size_t entries = 0;
    for (const auto* list : lists)
        entries += list->size();
    if (endedComponents_ * 8 > entries) {
        for (auto* list : lists)
            compact(*list);
        endedComponents_ = 0;
    }
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        LoadSceneNow(name);
    }
}

} // namespace pf
