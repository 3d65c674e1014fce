#pragma once
// Components: plain classes that derive from pf::Component (no virtual
// functions) and are attached to nodes. The engine finds a component's
// callbacks by name at compile time when the type is first added:
//   void Start();        once, before its first frame while its node is active
//   void FixedUpdate();  every physics step
//   void Update();       every frame
//   void LateUpdate();   every frame, after tweens and delayed calls
//   void OnAnimatorIK(); the animation pass
//   void ApplyIK();      right after it: the animation controllers bend their limbs
//   void OnTriggerEnter(pf::Collider&), OnTriggerExit(pf::Collider&),
//   void OnCollisionEnter(pf::Collider&);  after a physics step
//   void OnRenderImage(pf::RenderTarget& source, pf::RenderTarget& destination);
//                        once per rendered frame, on the main camera's node
// A type that lacks one simply is not called for it. A type whose frame
// callbacks only serve what a screen shows declares
//   static constexpr bool kScreenOnly = true;
// and a headless engine never calls its FixedUpdate, Update or LateUpdate.

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace pf {

class Node;
class Collider;
class Engine;
class ComponentBox;
class RenderTarget;

class Component {
public:
    Component() = default;
    // A copy is a new component: identity and node are never copied.
    Component(const Component& other) : enabled(other.enabled) {}
    Component& operator=(const Component& other) {
        enabled = other.enabled;
        return *this;
    }

    Node& node() const { return *node_; }
    ObjectId objectId() const { return id_; }
    // Enabled and on a node that is active in the hierarchy. Inline (in
    // Node.h): every callback of every component asks it.
    inline bool isActiveAndEnabled() const;

private:
    friend class Node;
    friend class Engine;
    friend void registerComponent(Engine&, Node&, ComponentBox&);
    // The flags after the id and node pointer, so the base takes 24 bytes, not 32.
    ObjectId id_;
    Node* node_ = nullptr;

public:
    bool enabled = true;

private:
    bool started_ = false; // frame callbacks wait until Start has run
};

struct ComponentType {
    TypeKey key = nullptr;
    Component* (*asComponent)(void*) = nullptr;
    void (*start)(void*) = nullptr;
    void (*fixedUpdate)(void*) = nullptr;
    void (*update)(void*) = nullptr;
    void (*lateUpdate)(void*) = nullptr;
    void (*animatorIK)(void*) = nullptr;
    void (*applyIK)(void*) = nullptr;
    void (*triggerEnter)(void*, Collider&) = nullptr;
    void (*triggerExit)(void*, Collider&) = nullptr;
    void (*collisionEnter)(void*, Collider&) = nullptr;
    void (*renderImage)(void*, RenderTarget&, RenderTarget&) = nullptr;
    bool screenOnly = false;
};

template <class T> const ComponentType& componentType() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from pf::Component");
    static const ComponentType type = [] {
        ComponentType t;
        t.key = typeKey<T>();
        t.asComponent = [](void* p) -> Component* { return static_cast<T*>(p); };
        if constexpr (requires { T::kScreenOnly; }) t.screenOnly = T::kScreenOnly;
        if constexpr (requires(T & c) { c.Start(); }) t.start = [](void* p) { static_cast<T*>(p)->Start(); };
        if constexpr (requires(T & c) { c.FixedUpdate(); })
            t.fixedUpdate = [](void* p) { static_cast<T*>(p)->FixedUpdate(); };
        if constexpr (requires(T & c) { c.Update(); })
            t.update = [](void* p) { static_cast<T*>(p)->Update(); };
        if constexpr (requires(T & c) { c.LateUpdate(); })
            t.lateUpdate = [](void* p) { static_cast<T*>(p)->LateUpdate(); };
        if constexpr (requires(T & c) { c.OnAnimatorIK(); })
            t.animatorIK = [](void* p) { static_cast<T*>(p)->OnAnimatorIK(); };
        if constexpr (requires(T & c) { c.ApplyIK(); })
            t.applyIK = [](void* p) { static_cast<T*>(p)->ApplyIK(); };
        if constexpr (requires(T & c, Collider & o) { c.OnTriggerEnter(o); })
            t.triggerEnter = [](void* p, Collider& o) { static_cast<T*>(p)->OnTriggerEnter(o); };
        if constexpr (requires(T & c, Collider & o) { c.OnTriggerExit(o); })
            t.triggerExit = [](void* p, Collider& o) { static_cast<T*>(p)->OnTriggerExit(o); };
        if constexpr (requires(T & c, Collider & o) { c.OnCollisionEnter(o); })
            t.collisionEnter = [](void* p, Collider& o) { static_cast<T*>(p)->OnCollisionEnter(o); };
        if constexpr (requires(T & c, RenderTarget & s, RenderTarget & d) { c.OnRenderImage(s, d); })
            t.renderImage = [](void* p, RenderTarget& s, RenderTarget& d) {
                static_cast<T*>(p)->OnRenderImage(s, d);
            };
        return t;
    }();
    return type;
}

// Owns one component of any type; copying it is how templates are cloned.
// Boxes live in the engine's block pool (see BlockPool.h) and are ended
// through it, never with delete.
class ComponentBox {
public:
    ComponentBox(const ComponentBox&) = delete;
    ComponentBox& operator=(const ComponentBox&) = delete;
    virtual void* object() = 0;
    virtual ComponentBox* cloneIn(BlockPool& pool) const = 0;
    // Ends the component and gives its block back to the pool it came from.
    virtual void destroyIn(BlockPool& pool) = 0;
    const ComponentType* type = nullptr;
    Component& component() { return *type->asComponent(object()); }

protected:
    ComponentBox() = default;
    ~ComponentBox() = default;
};

template <class T> class ComponentBoxOf final : public ComponentBox {
public:
    static ComponentBoxOf* Make(BlockPool& pool) {
        return new (pool.allocate(sizeof(ComponentBoxOf))) ComponentBoxOf();
    }
    void* object() override { return &value; }
    ComponentBox* cloneIn(BlockPool& pool) const override {
        if constexpr (std::is_copy_constructible_v<T>) {
            return new (pool.allocate(sizeof(ComponentBoxOf))) ComponentBoxOf(value);
        } else {
            Log::Fatal("a component in a template cannot be copied");
        }
    }
    void destroyIn(BlockPool& pool) override {
        this->~ComponentBoxOf();
        pool.deallocate(this, sizeof(ComponentBoxOf));
    }
    T value;

private:
    static_assert(alignof(T) <= BlockPool::kGrain, "components are at most 16-byte aligned");
    ComponentBoxOf() { type = &componentType<T>(); }
    explicit ComponentBoxOf(const T& from) : value(from) { type = &componentType<T>(); }
    ~ComponentBoxOf() = default;
};

} // namespace pf
