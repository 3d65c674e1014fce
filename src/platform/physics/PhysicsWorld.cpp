#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace pf {
namespace {

PhysicsWorld* g_world = nullptr;

// The broad-phase cell is a tile's width: a tile trigger spans a few cells and
// a unit's shapes one or two. Colliders wider than kBigCells cells (the catcher
// under the world) stay out of the grid and are tested against every collider.
constexpr float kCell = 5.0f;
constexpr int kMaxCells = 1024; // per axis; a larger world gets larger cells
constexpr float kBigCells = 8.0f;

uint64_t pack(ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// Active in the hierarchy and not on its way out.
bool present(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (!n->activeSelf() || n->pendingDestroy()) return false;
    return true;
}

// Destroyed at the end of this frame: it takes no further turns.
bool doomed(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (n->pendingDestroy()) return true;
    return false;
}

} // namespace

size_t PhysicsWorld::PairKeyHash::operator()(const PairKey& k) const {
    uint64_t h = k.a * 0x9E3779B97F4A7C15ull;
    h ^= k.b + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h ^ static_cast<uint64_t>(k.trigger));
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    if (g_world) {
        std::fprintf(stderr, "firstfolk: error: a second physics world was created\n");
        std::abort();
    }
    g_world = this;
    engine_.SetPhysicsStep([this](float dt) { Step(dt); });
    // Parts made before the world have started already (or will start while inactive); take them now.
    for (const auto& root : engine_.roots()) {
        for (Collider* c : root->GetAllInChildren<Collider>(true))
            Add(*c);
        for (Rigidbody* b : root->GetAllInChildren<Rigidbody>(true))
            Add(*b);
    }
}

PhysicsWorld::~PhysicsWorld() {
    engine_.SetPhysicsStep(nullptr);
    g_world = nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
    return g_world && &g_world->engine_ == &engine ? g_world : nullptr;
}

void PhysicsWorld::Add(Collider& collider) {
    if (joined_.insert(pack(collider.objectId())).second)
        colliders_.push_back({Ref<Collider>(collider), nextOrder_++});
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (joined_.insert(pack(body.objectId())).second) bodies_.emplace_back(body);
}

void PhysicsWorld::Step(float dt) {
    ++step_;
    removeDead();
    moveBodies(dt);
    placeColliders();
    buildGrids();
    findPairs();
    collectExits();
    dispatch();
}

int PhysicsWorld::cellX(float x) const {
    return std::clamp(static_cast<int>(std::floor((x - gridX_) / cell_)), 0, nx_ - 1);
}

int PhysicsWorld::cellZ(float z) const {
    return std::clamp(static_cast<int>(std::floor((z - gridZ_) / cell_)), 0, nz_ - 1);
}

void PhysicsWorld::removeDead() {
    std::erase_if(colliders_, [&](const Member& m) {
        if (m.collider) return false;
        joined_.erase(pack(m.collider.id()));
        return true;
    });
    std::erase_if(bodies_, [&](const Ref<Rigidbody>& b) {
        if (b) return false;
        joined_.erase(pack(b.id()));
        return true;
    });
}

void PhysicsWorld::moveBodies(float dt) {
    grounds_.clear();
    for (const Member& m : colliders_) {
        Collider* c = m.collider.get();
        if (c && c->shape == Collider::Shape::Mesh && c->mesh() && c->enabled && present(c->node()))
            grounds_.push_back(c);
    }

    for (const Ref<Rigidbody>& ref : bodies_) {
        Rigidbody* b = ref.get();
        if (!b || !b->enabled || !present(b->node()))
            continue; // a pending target waits for the body to return
        Node& node = b->node();
        const glm::vec3 was = node.position();
        glm::vec3 p = was;
        if (b->hasTarget_) {
            p = b->target_;
            b->hasTarget_ = false;
        }
        if (!b->isKinematic) {
            const RigidbodyConstraints k = b->constraints;
            const bool frozenY = HasConstraint(k, RigidbodyConstraints::FreezePositionY);
            const glm::vec3 free(HasConstraint(k, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                 frozenY ? 0.0f : 1.0f,
                                 HasConstraint(k, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
            if (b->useGravity) b->velocity += gravity * free * dt;
            p += b->velocity * free * dt;
            if (!frozenY) {
                std::optional<float> ground;
                for (Collider* g : grounds_)
                    if (std::optional<float> h = g->groundHeight(p.x, p.z); h && (!ground || *h > *ground))
                        ground = h;
                if (ground && p.y < *ground) {
                    p.y = *ground;
                    b->velocity.y = std::max(b->velocity.y, 0.0f);
                }
            }
        }
        if (p != was) node.SetPosition(p);
    }
}

void PhysicsWorld::placeColliders() {
    items_.clear();
    onBodies_.clear();
    for (const Member& m : colliders_) {
        Collider* c = m.collider.get();
        if (!c || c->shape == Collider::Shape::Mesh || !c->enabled) continue;
        // One walk up: active, not on its way out, and the nearest body.
        const Node& n = c->node();
        bool live = true;
        Rigidbody* body = nullptr;
        for (const Node* p = &n; p && live; p = p->parent()) {
            live = p->activeSelf() && !p->pendingDestroy();
            if (!body) body = p->Get<Rigidbody>();
        }
        if (!live) continue;
        if (body && !body->enabled) body = nullptr;

        const glm::vec3 scale = glm::abs(n.lossyScale());
        Item& it = (body ? onBodies_ : items_).emplace_back(); // filled in place: no copy through the stack
        it.collider = c;
        it.id = c->objectId();
        it.order = m.order;
        it.body = body;
        it.trigger = c->isTrigger;
        it.sphere = c->shape == Collider::Shape::Sphere;
        it.center = n.TransformPoint(c->center);
        glm::vec3 half;
        if (it.sphere) {
            it.radius = std::abs(c->radius) * std::max({scale.x, scale.y, scale.z});
            half = glm::vec3(it.radius);
        } else {
            half = glm::abs(c->size) * scale * 0.5f;
        }
        it.lo = it.center - half;
        it.hi = it.center + half;
        it.big = std::max(it.hi.x - it.lo.x, it.hi.z - it.lo.z) > kBigCells * kCell;
    }
    statics_ = items_.size();
    items_.insert(items_.end(), onBodies_.begin(), onBodies_.end());
}

// The world's colliders (tiles, terrain objects) mostly stay put, so their grid
// is kept until one of them joins, leaves, moves or changes shape; comparing
// costs one pass, much less than rebuilding.
void PhysicsWorld::buildGrids() {
    auto samePlace = [](const Item& a, const Item& b) {
        return a.id == b.id && a.trigger == b.trigger && a.sphere == b.sphere && a.radius == b.radius &&
               a.lo == b.lo && a.hi == b.hi;
    };
    const bool unchanged = statics_ == gridStatics_.size() &&
                           std::equal(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(statics_),
                                      gridStatics_.begin(), samePlace);
    if (!unchanged || statics_ == 0) {
        fitGrid();
        for (size_t i = 0; i < statics_; ++i) {
            Item& it = items_[i];
            it.x0 = cellX(it.lo.x), it.x1 = cellX(it.hi.x), it.z0 = cellZ(it.lo.z), it.z1 = cellZ(it.hi.z);
        }
        fill(staticGrid_, 0, statics_);
        gridStatics_.assign(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(statics_));
    }
    for (size_t i = statics_; i < items_.size(); ++i) {
        Item& it = items_[i];
        it.x0 = cellX(it.lo.x), it.x1 = cellX(it.hi.x), it.z0 = cellZ(it.lo.z), it.z1 = cellZ(it.hi.z);
    }
    fill(bodyGrid_, statics_, items_.size());
    seen_.assign(items_.size(), std::numeric_limits<size_t>::max());
}

// The grid spans the world's colliders, or the bodies' when the world has
// none. Anything outside, such as a body that fell off the world, is clamped
// into the border cells: clamping keeps overlapping bounds in shared cells, so
// no pair is lost, it only costs more tests there.
void PhysicsWorld::fitGrid() {
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (size_t pass = 0; pass < 2 && minX == INFINITY; ++pass) {
        const size_t begin = pass == 0 ? 0 : statics_;
        const size_t end = pass == 0 ? statics_ : items_.size();
        for (size_t i = begin; i < end; ++i) {
            const Item& it = items_[i];
            if (it.big) continue;
            minX = std::min(minX, it.lo.x);
            minZ = std::min(minZ, it.lo.z);
            maxX = std::max(maxX, it.hi.x);
            maxZ = std::max(maxZ, it.hi.z);
        }
    }
    if (minX == INFINITY) minX = minZ = maxX = maxZ = 0.0f;
    gridX_ = minX;
    gridZ_ = minZ;
    cell_ = std::max(kCell, std::max(maxX - minX, maxZ - minZ) / (kMaxCells - 1));
    nx_ = std::min(static_cast<int>((maxX - minX) / cell_) + 1, kMaxCells);
    nz_ = std::min(static_cast<int>((maxZ - minZ) / cell_) + 1, kMaxCells);
}

void PhysicsWorld::fill(Grid& grid, size_t begin, size_t end) {
    auto forCells = [&](const Item& it, auto&& fn) {
        for (int x = it.x0; x <= it.x1; ++x)
            for (int z = it.z0; z <= it.z1; ++z)
                fn(static_cast<size_t>(x) * nz_ + z);
    };
    grid.start.assign(static_cast<size_t>(nx_) * nz_ + 1, 0);
    for (size_t i = begin; i < end; ++i)
        if (!items_[i].big) forCells(items_[i], [&](size_t c) { ++grid.start[c + 1]; });
    for (size_t c = 1; c < grid.start.size(); ++c)
        grid.start[c] += grid.start[c - 1];
    grid.items.resize(static_cast<size_t>(grid.start.back()));
    std::vector<int> next(grid.start.begin(), grid.start.end() - 1);
    for (size_t i = begin; i < end; ++i)
        if (!items_[i].big)
            forCells(items_[i],
                     [&](size_t c) { grid.items[static_cast<size_t>(next[c]++)] = static_cast<int>(i); });
}

// Only colliders on bodies look for partners, so the world's own colliders are
// never tested against each other. A pair of two bodies' colliders is tested
// from the earlier one only.
void PhysicsWorld::findPairs() {
    for (size_t i = statics_; i < items_.size(); ++i) {
        const Item& a = items_[i];
        if (a.big) continue;
        for (int x = a.x0; x <= a.x1; ++x)
            for (int z = a.z0; z <= a.z1; ++z) {
                const size_t c = static_cast<size_t>(x) * nz_ + z;
                for (int k = staticGrid_.start[c]; k < staticGrid_.start[c + 1]; ++k) {
                    const size_t j = static_cast<size_t>(staticGrid_.items[static_cast<size_t>(k)]);
                    if (seen_[j] == i) continue;
                    seen_[j] = i;
                    consider(i, j);
                }
                for (int k = bodyGrid_.start[c]; k < bodyGrid_.start[c + 1]; ++k) {
                    const size_t j = static_cast<size_t>(bodyGrid_.items[static_cast<size_t>(k)]);
                    if (j <= i || seen_[j] == i) continue;
                    seen_[j] = i;
                    consider(i, j);
                }
            }
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].big) continue;
        for (size_t j = 0; j < items_.size(); ++j)
            if (j != i && !(items_[j].big && j < i)) consider(i, j);
    }
}

namespace {

bool overlaps(const glm::vec3& lo1, const glm::vec3& hi1, const glm::vec3& lo2, const glm::vec3& hi2) {
    return lo1.x < hi2.x && lo2.x < hi1.x && lo1.y < hi2.y && lo2.y < hi1.y && lo1.z < hi2.z && lo2.z < hi1.z;
}

float distanceSquared(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

} // namespace

void PhysicsWorld::consider(size_t i, size_t j) {
    const Item& a = items_[i];
    const Item& b = items_[j];
    if (!a.body && !b.body) return;
    if (a.body == b.body) return; // the parts of one body never touch each other
    if (!overlaps(a.lo, a.hi, b.lo, b.hi)) return;
    if (a.sphere && b.sphere) {
        const float r = a.radius + b.radius;
        if (distanceSquared(a.center, b.center) >= r * r) return;
    } else if (a.sphere || b.sphere) {
        const Item& ball = a.sphere ? a : b;
        const Item& box = a.sphere ? b : a;
        if (distanceSquared(glm::clamp(ball.center, box.lo, box.hi), ball.center) >=
            ball.radius * ball.radius)
            return;
    }

    const bool trigger = a.trigger || b.trigger;
    PairKey key{pack(a.id), pack(b.id), trigger};
    if (key.a > key.b) std::swap(key.a, key.b);
    auto [it, inserted] = pairs_.try_emplace(key);
    Pair& pair = it->second;
    pair.step = step_;
    if (!inserted) return;
    const Item& first = a.order < b.order ? a : b;
    const Item& second = a.order < b.order ? b : a;
    pair.first = Ref<Collider>(first.collider);
    pair.second = Ref<Collider>(second.collider);
    pair.firstOrder = first.order;
    pair.secondOrder = second.order;
    (trigger ? enters_ : collisions_)
        .push_back({trigger ? Engine::Contact::TriggerEnter : Engine::Contact::CollisionEnter, pair.first,
                    pair.second, first.order, second.order});
}

// A pair that no longer overlaps, or whose collider was disabled or
// deactivated, leaves. A destroyed collider leaves nothing behind: dispatch
// drops the leave, as there is no collider left to name.
void PhysicsWorld::collectExits() {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const Pair& p = it->second;
        if (p.step == step_) {
            ++it;
            continue;
        }
        if (it->first.trigger)
            exits_.push_back({Engine::Contact::TriggerExit, p.first, p.second, p.firstOrder, p.secondOrder});
        it = pairs_.erase(it);
    }
}

// Handlers run here, after the step's state is settled, so they may destroy or
// move anything; each delivery looks both colliders up again first.
void PhysicsWorld::dispatch() {
    auto byOrder = [](const Event& x, const Event& y) {
        return x.firstOrder != y.firstOrder ? x.firstOrder < y.firstOrder : x.secondOrder < y.secondOrder;
    };
    std::vector<Event> events;
    for (std::vector<Event>* list : {&exits_, &enters_, &collisions_}) {
        std::sort(list->begin(), list->end(), byOrder);
        events.insert(events.end(), list->begin(), list->end());
        list->clear();
    }
    for (const Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* to = (side == 0 ? e.first : e.second).get();
            Collider* other = (side == 0 ? e.second : e.first).get();
            if (!to || !other || doomed(to->node()) || doomed(other->node())) break;
            engine_.DeliverContact(to->node(), e.kind, *other);
        }
    }
}

} // namespace pf
