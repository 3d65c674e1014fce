#include "platform/core/Node.h"

#include "platform/core/Engine.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pf {

namespace Layer {
namespace {
constexpr std::array<std::string_view, 9> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Outline"};
}
int FromName(std::string_view name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return -1;
}
std::string_view Name(int layer) {
    if (layer < 0 || layer >= static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<size_t>(layer)];
}
} // namespace Layer

Node::Node(std::string name) : name_(std::move(name)) {}

// Components first, then the children, front to back.
Node::~Node() {
    BlockPool& blocks = pool();
    for (ComponentBox* box : components_)
        box->destroyIn(blocks);
    components_.release(blocks);
    children_.release(blocks);
}

Engine& Node::engine() const {
    return Engine::Current();
}

BlockPool& Node::pool() const {
    return Engine::Current().pool_;
}

void NodeDelete::operator()(Node* node) const {
    BlockPool& blocks = node->pool();
    node->~Node();
    blocks.deallocate(node, sizeof(Node));
}

bool Node::findActive() const {
    activity_ = active_ && (!parent_ || parent_->activeInHierarchy()) ? Activity::Active : Activity::Inactive;
    return activity_ == Activity::Active;
}

// A node not known has nothing known below it, so the walk stops there.
void Node::forgetActive() {
    if (activity_ == Activity::Unknown) return;
    activity_ = Activity::Unknown;
    for (auto& c : children_)
        c->forgetActive();
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    const glm::vec3 s = lossyScale();
    Engine& e = engine();
    NodePtr self = e.detach(*this);
    e.attach(std::move(self), parent);
    if (watchBelow_)
        for (Node* n = parent_; n && !n->watchBelow_; n = n->parent_)
            n->watchBelow_ = true;
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        SetLocalScale(glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                                ps.z != 0 ? s.z / ps.z : s.z));
    }
    markDirty();
}

Node* Node::Find(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::FindDeep(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

// A node with anything up to date has up-to-date ancestors, so a node wholly
// stale has a wholly stale subtree, and a node stale at all a subtree stale
// at least in its translation. A watched node is up to date once the physics
// has placed it, so its first move after that reaches the watcher.
void Node::markDirty() {
    if (stale_ == Stale::All) return;
    const bool wasCurrent = stale_ == Stale::None;
    stale_ = Stale::All;
    if (wasCurrent && watched_) engine().noteWatched(*this);
    for (auto& c : children_)
        c->markDirty();
}

// Below a node that only moved, every node keeps its rotation and scale
// columns unless its parent's translation turns out to change sign (see
// localToWorld), so the subtree is marked as moved, not wholly stale.
void Node::markMoved() {
    if (stale_ != Stale::None) return;
    stale_ = Stale::Translation;
    if (watched_) engine().noteWatched(*this);
    for (auto& c : children_)
        c->markMoved();
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    forgetActive();
    ++engine().startsEpoch_;
    if (watchBelow_) noteSubtree();
}

void Node::watch() {
    watched_ = true;
    for (Node* n = this; n && !n->watchBelow_; n = n->parent_)
        n->watchBelow_ = true;
}

// Only the branches that lead to watched nodes are walked.
void Node::noteSubtree() {
    if (watched_) engine().noteWatched(*this);
    for (auto& c : children_)
        if (c->watchBelow_) c->noteSubtree();
}

// A value set again to the same bits leaves the cached matrices as they are
// (the avatar sets the same facing every step, the clouds their own), and
// only the watched nodes it would have reached hear of it, as of any change.
template <class T> bool Node::unchanged(const T& now, const T& next) {
    if (std::memcmp(&now, &next, sizeof now) != 0) return false;
    if (stale_ == Stale::None && watchBelow_) noteUnchanged();
    return true;
}

// What a change would tell the watched nodes at or below this up-to-date
// node: each hears and goes stale with its subtree, so its next change is
// heard only once something has read it again. Below a stale node nothing
// would have been told.
void Node::noteUnchanged() {
    if (watched_) {
        markDirty();
        return;
    }
    for (auto& c : children_)
        if (c->watchBelow_ && c->stale_ == Stale::None) c->noteUnchanged();
}

void Node::SetLocalPosition(const glm::vec3& p) {
    if (unchanged(localPosition_, p)) return;
    localPosition_ = p;
    markMoved();
}

void Node::SetLocalRotation(const glm::quat& r) {
    const glm::quat n = glm::normalize(r);
    if (unchanged(localRotation_, n)) return;
    localRotation_ = n;
    markDirty();
}

void Node::SetLocalScale(const glm::vec3& s) {
    if (unchanged(localScale_, s)) return;
    localScale_ = s;
    markDirty();
}

namespace {

// A child's rotation and scale columns take the parent's translation in only
// as its last term, times the child's exact zero: that adds a zero whose sign
// is the translation's, which decides the bits only of a sum that is itself
// zero. So the columns hold while every component keeps its sign; anything
// not finite is left to a full product.
bool sameSigns(const glm::vec4& a, const glm::vec4& b) {
    constexpr uint32_t kSign = 0x80000000u, kExponent = 0x7f800000u;
    uint32_t x[4], y[4];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    uint32_t differ = 0;
    for (int k = 0; k < 4; ++k) {
        differ |= (x[k] ^ y[k]) & kSign;
        differ |= (x[k] & kExponent) == kExponent || (y[k] & kExponent) == kExponent ? kSign : 0u;
    }
    return differ == 0;
}

} // namespace

const glm::mat4& Node::localToWorld() const {
    if (stale_ == Stale::None) return world_;
    // The parent first: a translation of changed sign leaves this node wholly stale.
    const glm::mat4* parent = parent_ ? &parent_->localToWorld() : nullptr;
    if (stale_ == Stale::Translation) {
        const glm::vec4 t = parent ? translationUnder(*parent) : glm::vec4(localPosition_, 1.0f);
        if (!sameSigns(t, world_[3]))
            for (auto& c : children_)
                c->markDirty();
        world_[3] = t;
    } else {
        // Translation, rotation and scale composed directly: the same numbers as
        // multiplying the three matrices, without two full products per node.
        glm::mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = glm::vec4(localPosition_, 1.0f);
        world_ = parent ? *parent * local : local;
    }
    stale_ = Stale::None;
    return world_;
}

// Only the translation column of parent * local, summed in the order the
// full product sums it (a last column of 1 adds the parent's own), so the
// answer is the same to the last bit.
glm::vec4 Node::translationUnder(const glm::mat4& p) const {
    return p[0] * localPosition_.x + p[1] * localPosition_.y + p[2] * localPosition_.z + p[3];
}

glm::vec4 Node::translation() const {
    if (!parent_) return glm::vec4(localPosition_, 1.0f);
    return translationUnder(parent_->localToWorld());
}

glm::vec3 Node::position() const {
    if (stale_ == Stale::None) return glm::vec3(world_[3]);
    return glm::vec3(translation());
}

glm::quat Node::rotation() const {
    glm::quat r = localRotation_;
    for (const Node* n = parent_; n; n = n->parent_)
        r = n->localRotation_ * r;
    return r;
}

glm::vec3 Node::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_)
        s *= n->localScale_;
    return s;
}

namespace {

// Inverses of the parent matrices last asked for, a few per parent node's
// address. The physics places every body each step, a person under the
// world node and an animal or a cloud under its tile, which never move: the
// inverse is taken again only when a parent's matrix changes. Keyed by the
// matrix's bits, an entry gives the same answer as inverting afresh.
const glm::mat4& inverseOf(const Node& parent, const glm::mat4& m) {
    struct Entry {
        glm::mat4 matrix;
        glm::mat4 inverse;
        bool known = false;
    };
    static thread_local std::array<Entry, 128> entries;
    // Nodes are blocks of three cache lines: the line number spreads them.
    const size_t slot = (reinterpret_cast<uintptr_t>(&parent) / 64) % entries.size();
    Entry& e = entries[slot];
    if (!e.known || std::memcmp(&e.matrix, &m, sizeof m) != 0) {
        e.matrix = m;
        e.inverse = glm::inverse(m);
        e.known = true;
    }
    return e.inverse;
}

} // namespace

void Node::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? glm::vec3(inverseOf(*parent_, parent_->localToWorld()) * glm::vec4(p, 1.0f))
                             : p);
}

void Node::SetRotation(const glm::quat& r) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

// The world rotation leaving out ancestors that do not turn (exactly the
// identity, as the world node every person stands under). Left out, such a
// factor changes at most the sign of a zero in the product, and turning an
// axis by it then gives the same bits: +, - and * give a nonzero answer
// whatever the signs of zeros in their operands, and the axis's own 0 or 1
// added last swallows a zero of either sign. Every person asks for its
// facing every step.
glm::quat Node::rotationForAxes() const {
    constexpr glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat r = localRotation_;
    for (const Node* n = parent_; n; n = n->parent_)
        if (std::memcmp(&n->localRotation_, &kIdentity, sizeof kIdentity) != 0) r = n->localRotation_ * r;
    return r;
}

glm::vec3 Node::forward() const {
    return rotationForAxes() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 Node::right() const {
    return rotationForAxes() * glm::vec3(1.0f, 0.0f, 0.0f);
}
glm::vec3 Node::up() const {
    return rotationForAxes() * glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

void* Node::findComponent(TypeKey key) const {
    for (const auto& box : components_)
        if (box->type->key == key) return box->object();
    return nullptr;
}

} // namespace pf
