#pragma once
// Scene nodes: a name, an active flag, a layer, a parent and children, a local
// transform (position, rotation, scale) with the world transform cached until
// something above it changes, the same for the activity in the hierarchy, and
// components found by type.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class Engine;
class Node;

// Nodes live in their engine's block pool; this ends one and returns its block.
struct NodeDelete {
    void operator()(Node* node) const;
};
using NodePtr = std::unique_ptr<Node, NodeDelete>;
using NodeList = PoolList<NodePtr>;

// Layers by name, as cameras and the renderer select them.
namespace Layer {
constexpr int Default = 0;
constexpr int UI = 5;
constexpr int Outline = 8;
int FromName(std::string_view name); // -1 for an unknown name
std::string_view Name(int layer);
} // namespace Layer

class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    ObjectId objectId() const { return id_; }
    // The engine it lives in: the one engine there is.
    Engine& engine() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const {
        if (activity_ != Activity::Unknown) return activity_ == Activity::Active;
        return findActive();
    }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = static_cast<int16_t>(layer); }

    Node* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(Node* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Node& child(size_t i) const { return *children_[i]; }
    // The first direct child with this name, or null.
    Node* Find(std::string_view name) const;
    // Anywhere below this node, depth first.
    Node* FindDeep(std::string_view name) const;
    bool IsChildOf(const Node& ancestor) const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    const glm::mat4& localToWorld() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Components in the order they were added.
    template <class T> T& Add();
    template <class T> T* Get() const;
    template <class T> T* GetInChildren(bool includeInactive = false) const;
    template <class T> T* GetInParent() const;
    template <class T> std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
    size_t componentCount() const { return components_.size(); }

    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class Engine;
    friend class PhysicsWorld;
    friend struct NodeDelete;
    explicit Node(std::string name);
    BlockPool& pool() const;
    void markDirty();
    void markMoved();
    template <class T> bool unchanged(const T& now, const T& next);
    void noteUnchanged();
    // Works out and keeps the activity in the hierarchy, asking the ancestors.
    bool findActive() const;
    // The translation column of parent * local, summed as the full product sums it.
    glm::vec4 translation() const;
    glm::vec4 translationUnder(const glm::mat4& parent) const;
    glm::quat rotationForAxes() const;
    // Forgets the cached activity of this node and everything below it.
    void forgetActive();
    // Watched nodes (those of the physics world's resting colliders) report
    // moves, activity changes and their end through the engine's watch hook.
    void watch();
    void noteSubtree();
    void* findComponent(TypeKey key) const;

    // Three cache lines, in blocks that start a line (see BlockPool.h). The
    // first holds what a walk over many nodes reads: the way up, the local
    // transform and the flags; the second the cached world matrix; the third
    // the name and the lists.
    Node* parent_ = nullptr;
    ObjectId id_;
    glm::vec3 localPosition_{0.0f};
    glm::vec3 localScale_{1.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    int16_t layer_ = Layer::Default;
    // What of the cached world matrix is out of date: nothing, only its
    // translation (the node or an ancestor moved, so its rotation and scale
    // columns still hold, unless a parent finds its translation changed
    // sign: the physics places every body each step, and each carries its
    // touch range and model as children), or all of it.
    enum class Stale : uint8_t { None, Translation, All };
    mutable Stale stale_ = Stale::All;
    bool active_ = true;
    bool pendingDestroy_ = false;
    bool watched_ = false;
    bool watchBelow_ = false; // this node or one below it is watched
    // Whether the node is active in the hierarchy, kept until an activity
    // above it or its parent changes: every callback asks it of every
    // component. Like the world matrix, a node whose answer is known has
    // ancestors whose answers are known.
    enum class Activity : uint8_t { Unknown, Active, Inactive };
    mutable Activity activity_ = Activity::Unknown;

    // Read only while up to date, and a node starts stale: left unset, so
    // making a node never touches this line.
    mutable glm::mat4 world_;

    std::string name_;
    NodeList children_;
    PoolList<ComponentBox*> components_; // owned; ended by ~Node
};

void registerComponent(Engine& engine, Node& node, ComponentBox& box);

bool Component::isActiveAndEnabled() const {
    return enabled && node_ && node_->activeInHierarchy();
}

template <class T> T& Node::Add() {
    BlockPool& blocks = pool();
    ComponentBoxOf<T>* box = ComponentBoxOf<T>::Make(blocks);
    components_.push_back(blocks, box);
    registerComponent(engine(), *this, *box);
    return box->value;
}

template <class T> T* Node::Get() const {
    return static_cast<T*>(findComponent(typeKey<T>()));
}

template <class T> T* Node::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* found = Get<T>()) return found;
    for (const auto& c : children_)
        if (T* found = c->GetInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T> T* Node::GetInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (T* found = n->Get<T>()) return found;
    return nullptr;
}

template <class T> std::vector<T*> Node::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (const auto& box : components_)
        if (box->type->key == typeKey<T>()) out.push_back(static_cast<T*>(box->object()));
    for (const auto& c : children_) {
        auto more = c->GetAllInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

} // namespace pf
