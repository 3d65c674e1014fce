#include "platform/physics/PhysicsWorld.h"

#include "platform/core/BitCast.h"
#include "platform/core/Capacity.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace pf {
namespace {

PhysicsWorld* g_world = nullptr;
uint32_t g_worlds = 0; // worlds made so far: a collider's slot names the world it joined

// The broad-phase cell is a tile's width: a tile trigger spans a few cells and
// a unit's shapes one or two. Colliders wider than kBigCells cells (the catcher
// under the world) stay out of the grid and are tested against every collider.
constexpr float kCell = 5.0f;
constexpr int kMaxCells = 1024; // per axis; a larger world gets larger cells
constexpr float kBigCells = 8.0f;
// Cells with more moving colliders than this sort and sweep them; smaller ones test every pair.
constexpr size_t kSweepFrom = 8;

uint64_t pack(ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

uint64_t orderKey(uint32_t a, uint32_t b) {
    return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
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

bool overlaps(const glm::vec3& lo1, const glm::vec3& hi1, const glm::vec3& lo2, const glm::vec3& hi2) {
    return lo1.x < hi2.x && lo2.x < hi1.x && lo1.y < hi2.y && lo2.y < hi1.y && lo1.z < hi2.z && lo2.z < hi1.z;
}

float distanceSquared(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

void eraseFrom(std::vector<uint32_t>& list, uint32_t slot) {
    auto it = std::find(list.begin(), list.end(), slot);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), id_(++g_worlds) {
    if (g_world) {
        Log::Fatal("a second physics world was created");
    }
    g_world = this;
    engine_.SetPhysicsStep([this](float dt) { Step(dt); });
    engine_.SetWatchHook([this](Node& node) { watched(node); });
    engine_.SetSceneEndHook([this] { releaseEnded(); });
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
    engine_.SetWatchHook(nullptr);
    engine_.SetSceneEndHook(nullptr);
    g_world = nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
    return g_world && &g_world->engine_ == &engine ? g_world : nullptr;
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.slot_.world == id_) return;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(members_.size());
        ReserveFor(members_, slot + 1);
        ReserveFor(probes_, slot + 1);
        ReserveFor(marks_, slot + 1);
        members_.emplace_back();
        probes_.emplace_back();
        marks_.emplace_back();
    }
    collider.slot_.index = slot;
    collider.slot_.world = id_;
    Member& m = members_[slot];
    const uint32_t serial = m.serial + 1;
    m = Member{};
    m.serial = serial;
    marks_[slot].serial = serial;
    m.collider = Ref<Collider>(collider);
    m.ptr = &collider;
    m.order = nextOrder_++;
    if (collider.shape == Collider::Shape::Mesh) {
        m.state = State::Ground;
        grounds_.push_back(slot);
        return;
    }
    collider.node().watch();
    queue(slot);
}

// A body changes what its colliders are, so they are looked at again.
void PhysicsWorld::Add(Rigidbody& body) {
    if (!joinedBodies_.insert(pack(body.objectId())).second) return;
    BodyEntry& e = bodies_.emplace_back();
    e.body = Ref<Rigidbody>(body);
    e.enabled = body.enabled;
    queueSubtree(body.node());
}

void PhysicsWorld::queue(uint32_t slot) {
    Member& m = members_[slot];
    if (m.state == State::Moving) { // placed at the next step, from its node again
        (ownMove_ ? m.moved : m.stale) = true;
        return;
    }
    if (m.queued) return;
    m.queued = true;
    queue_.push_back(slot);
}

void PhysicsWorld::queueSubtree(Node& node) {
    for (Collider* c : node.GetAllInChildren<Collider>(true))
        if (c->slot_.world == id_) queue(c->slot_.index);
}

// From the engine: a watched node moved, changed activity or is ending.
void PhysicsWorld::watched(Node& node) {
    for (ComponentBox* box : node.components_)
        if (box->type->key == typeKey<Collider>()) {
            const Collider& c = *static_cast<Collider*>(box->object());
            if (c.slot_.world == id_) queue(c.slot_.index);
        }
}

void PhysicsWorld::Step(float dt) {
    moveBodies(dt);
    processQueue();
    placeMoving();
    if (refitDue_) refit();
    findContacts();
    settleOrphans();
    dispatch();
}

// A shape's cells run from the one holding its low edge to the one holding
// points just below its high edge: overlap is strict, so a shape ending on a
// cell's border (a tile, whose width is the cell's) stays out of the next
// cell. Both ends compare the raw bound with the same border values, so two
// shapes that overlap by any amount still share a cell.
int PhysicsWorld::cellOf(float v, float origin, int count, bool high) const {
    const float q = (v - origin) / cell_;
    const float whole = std::floor(q);
    // Well inside a cell the borders cannot disagree with the division.
    if (q - whole > 0.01f && q - whole < 0.99f && whole >= 0.0f && whole < static_cast<float>(count))
        return static_cast<int>(whole);
    int k = std::clamp(static_cast<int>(std::clamp(whole, -1.0f, static_cast<float>(count))), 0, count - 1);
    auto border = [&](int i) { return origin + static_cast<float>(i) * cell_; };
    if (high) {
        while (k > 0 && border(k) >= v)
            --k;
        while (k + 1 < count && border(k + 1) < v)
            ++k;
    } else {
        while (k > 0 && border(k) > v)
            --k;
        while (k + 1 < count && border(k + 1) <= v)
            ++k;
    }
    return k;
}

// The shape still ends in the cells it ended in: each bound lies between the
// borders that cellOf would settle on for it (so it would give the same cells).
[[gnu::always_inline]] inline bool PhysicsWorld::withinCells(const Member& m) const {
    const Shape& s = m.shape;
    const float* b = m.borders;
    return m.inside && b[0] <= s.lo.x && s.lo.x < b[1] && b[2] < s.hi.x && s.hi.x <= b[3] && b[4] <= s.lo.z &&
           s.lo.z < b[5] && b[6] < s.hi.z && s.hi.z <= b[7];
}

// The borders withinCells compares a moving shape with, worked out as cellOf
// works them out, once each time the shape takes its cells.
void PhysicsWorld::keepBorders(Member& m) const {
    auto border = [&](float origin, int i) { return origin + static_cast<float>(i) * cell_; };
    m.inside = m.x0 < m.x1 + 1 && m.x1 + 1 < nx_ && m.z1 + 1 < nz_;
    const float b[8] = {border(gridX_, m.x0),     border(gridX_, m.x0 + 1), border(gridX_, m.x1),
                        border(gridX_, m.x1 + 1), border(gridZ_, m.z0),     border(gridZ_, m.z0 + 1),
                        border(gridZ_, m.z1),     border(gridZ_, m.z1 + 1)};
    std::copy_n(b, 8, m.borders);
}

void PhysicsWorld::cellsOf(const Shape& s, int& x0, int& x1, int& z0, int& z1) const {
    x0 = cellOf(s.lo.x, gridX_, nx_, false);
    x1 = cellOf(s.hi.x, gridX_, nx_, true);
    z0 = cellOf(s.lo.z, gridZ_, nz_, false);
    z1 = cellOf(s.hi.z, gridZ_, nz_, true);
    x1 = std::max(x1, x0); // a flat shape still has its cell
    z1 = std::max(z1, z0);
}

void PhysicsWorld::dropEndedBodies() {
    std::erase_if(bodies_, [&](const BodyEntry& e) {
        if (e.body) return false;
        joinedBodies_.erase(pack(e.body.id()));
        return true;
    });
}

void PhysicsWorld::moveBodies(float dt) {
    std::vector<Collider*>& grounds = groundsNow_;
    grounds.clear();
    for (size_t i = 0; i < grounds_.size();) {
        const uint32_t slot = grounds_[i];
        Collider* c = members_[slot].collider.get();
        if (!c) {
            grounds_[i] = grounds_.back();
            grounds_.pop_back();
            release(slot);
            continue;
        }
        if (c->mesh() && c->enabled && present(c->node())) grounds.push_back(c);
        ++i;
    }
    groundKeysNow_.clear();
    for (Collider* g : grounds)
        groundKeysNow_.push_back({pack(g->objectId()), g->meshes_, g->mesh().get(),
                                  g->mesh()->geometryVersion(), g->node().localToWorld()});
    if (groundKeysNow_ != groundKeys_) {
        groundKeys_.swap(groundKeysNow_);
        ++groundEpoch_;
    }

    dropEndedBodies();
    for (BodyEntry& e : bodies_) {
        Rigidbody* b = e.body.get();
        if (b->enabled != e.enabled) {
            e.enabled = b->enabled;
            queueSubtree(b->node());
        }
        if (!b->enabled || !present(b->node())) continue; // a pending target waits for the body to return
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
                // A body standing still asks again only when the ground changed.
                const uint32_t x = pf::BitCast<uint32_t>(p.x), z = pf::BitCast<uint32_t>(p.z);
                if (e.groundEpoch != groundEpoch_ || e.groundX != x || e.groundZ != z) {
                    std::optional<float> ground;
                    for (Collider* g : grounds)
                        if (std::optional<float> h = g->groundHeight(p.x, p.z);
                            h && (!ground || *h > *ground))
                            ground = h;
                    e.ground = ground;
                    e.groundEpoch = groundEpoch_;
                    e.groundX = x;
                    e.groundZ = z;
                }
                const std::optional<float>& ground = e.ground;
                if (ground && p.y < *ground) {
                    p.y = *ground;
                    b->velocity.y = std::max(b->velocity.y, 0.0f);
                }
            }
        }
        if (p != was) {
            ownMove_ = true; // what this tells the colliders below is a move and nothing else
            node.SetPosition(p);
            ownMove_ = false;
        }
    }
}

bool PhysicsWorld::classify(Member& m, Rigidbody*& body, Node*& bodyNode) const {
    body = nullptr;
    bodyNode = nullptr;
    for (const Node* p = &m.ptr->node(); p; p = p->parent()) {
        if (!p->activeSelf() || p->pendingDestroy()) return false;
        if (!body)
            if ((body = p->Get<Rigidbody>())) bodyNode = const_cast<Node*>(p);
    }
    if (body && !body->enabled) body = nullptr, bodyNode = nullptr;
    return true;
}

// The colliders of the world: looked at only when their node told us, or
// when a body above them joined or changed.
void PhysicsWorld::processQueue() {
    size_t changed = 0;
    for (size_t i = 0; i < queue_.size(); ++i) {
        const uint32_t slot = queue_[i];
        Member& m = members_[slot];
        m.queued = false;
        if (!m.ptr) continue;                                               // released already
        if (m.state == State::Ground || m.state == State::Moving) continue; // placed every step anyway
        if (!m.collider) {
            release(slot);
            continue;
        }
        Rigidbody* body;
        Node* bodyNode;
        const bool live = classify(m, body, bodyNode);
        const State state = !live ? State::Parked : body ? State::Moving : State::Resting;
        setState(slot, state, body, bodyNode);
        // Moves and activity changes come to us; a moving collider is placed again only after one.
        m.ptr->node().watch();
        ++changed;
    }
    queue_.clear();
    // A new world, or most of one changed: fit the grid to it again.
    if (changed > 64 && changed * 4 > resting_.size()) refitDue_ = true;
}

// The colliders on bodies, every step: they move, and their body may stop.
void PhysicsWorld::placeMoving() {
    for (size_t i = 0; i < moving_.size();) {
        const uint32_t slot = moving_[i];
        Member& m = members_[slot];
        if (!m.collider) {
            release(slot); // takes it off this list
            continue;
        }
        // Nothing it stands on changed since it was placed: its shape and cells
        // hold. Moved by this world alone: its nodes and body are as they were.
        const bool walk = m.stale || !m.body->enabled || !m.ptr->enabled;
        if (!walk && !m.moved) {
            if (!m.inGrid) place(slot);
            ++i;
            continue;
        }
        // Still live, and still on the same body (no nearer one joined)? The
        // walk multiplies the scales up as Node::lossyScale does.
        bool same = !walk;
        glm::vec3 scale = walk ? glm::vec3(1.0f) : m.scale;
        for (const Node* p = &m.ptr->node(); walk && p; p = p->parent()) {
            if (!p->activeSelf() || p->pendingDestroy()) {
                same = false;
                break;
            }
            scale *= p->localScale();
            if (!same) {
                if (p == m.bodyNode)
                    same = true;
                else if (p->Get<Rigidbody>())
                    break;
            }
        }
        if (same && m.body->enabled) {
            if (!m.ptr->enabled) {
                // Disabled: it leaves its pairs and waits on this list.
                orphan(slot);
                unplace(slot);
                ++i;
                continue;
            }
            shapeOf(m, scale);
            m.scale = scale;
            m.stale = m.moved = false;
            if (!m.inGrid) {
                place(slot);
            } else if (m.shape.big != (m.x1 < m.x0)) {
                // Pairs with a big collider are held in lists, the others in
                // the pair table: its pairs change keeper, and are handed over.
                orphanAll();
                unplace(slot);
                place(slot);
            } else if (!m.shape.big && !withinCells(m)) {
                int x0, x1, z0, z1;
                cellsOf(m.shape, x0, x1, z0, z1);
                if (x0 != m.x0 || x1 != m.x1 || z0 != m.z0 || z1 != m.z1) {
                    unplace(slot);
                    place(slot);
                }
            }
            ++i;
            continue;
        }
        Rigidbody* body;
        Node* bodyNode;
        const bool live = classify(m, body, bodyNode);
        if (live && body) {
            m.body = body;
            m.bodyNode = bodyNode;
            probe(slot);
            continue; // again, with the body it has now
        }
        setState(slot, live ? State::Resting : State::Parked, nullptr, nullptr); // takes it off this list
        m.ptr->node().watch(); // moves and activity changes come to us
    }
}

void PhysicsWorld::setState(uint32_t slot, State state, Rigidbody* body, Node* bodyNode) {
    Member& m = members_[slot];
    const State was = m.state;
    // A pair between a moving and a resting collider changes owner when one
    // of them stops or starts moving: every pair is handed over this step.
    if ((was == State::Resting && state == State::Moving) ||
        (was == State::Moving && state == State::Resting))
        orphanAll();
    if (was == State::Moving) {
        orphan(slot);
        dropRow(slot);
    }
    unplace(slot);
    if (was == State::Moving) {
        const uint32_t last = moving_.back();
        moving_[m.listIndex] = last;
        members_[last].listIndex = m.listIndex;
        moving_.pop_back();
    } else if (was == State::Resting) {
        const uint32_t last = resting_.back();
        resting_[m.listIndex] = last;
        members_[last].listIndex = m.listIndex;
        resting_.pop_back();
    }
    m.state = state;
    m.body = body;
    m.bodyNode = bodyNode;
    probe(slot);
    // Who hears it is read as it takes part anew, not at every step; one that is gone meets nothing.
    const Collider* c = m.collider.get();
    probes_[slot].kind = c ? c->kind : 1u;
    probes_[slot].hears = c ? c->hears : ~0u;
    if (state == State::Moving) {
        m.stale = true;
        m.listIndex = static_cast<uint32_t>(moving_.size());
        moving_.push_back(slot); // its row in the pair table waits until a sweep needs it
    } else if (state == State::Resting) {
        m.listIndex = static_cast<uint32_t>(resting_.size());
        resting_.push_back(slot);
        shapeOf(m, m.ptr->node().lossyScale());
        if (!refitDue_ && !fits(m.shape)) refitDue_ = true;
        place(slot);
    }
}

bool PhysicsWorld::Extent::operator==(const Extent& o) const {
    return std::memcmp(this, &o, sizeof o) == 0;
}

// The member's probe is up to date but for its shape.
void PhysicsWorld::shapeOf(Member& m, const glm::vec3& lossyScale) {
    const Collider& c = *m.ptr;
    const Node& n = c.node();
    const glm::vec3 scale = glm::abs(lossyScale);
    Shape& s = m.shape;
    s.trigger = c.isTrigger;
    s.sphere = c.shape == Collider::Shape::Sphere;
    s.center = n.TransformPoint(c.center);
    glm::vec3 half;
    if (s.sphere) {
        s.radius = std::abs(c.radius) * std::max({scale.x, scale.y, scale.z});
        half = glm::vec3(s.radius);
    } else {
        s.radius = 0.0f;
        half = glm::abs(c.size) * scale * 0.5f;
    }
    s.lo = s.center - half;
    s.hi = s.center + half;
    s.big = std::max(s.hi.x - s.lo.x, s.hi.z - s.lo.z) > kBigCells * kCell;
    probes_[static_cast<size_t>(&m - members_.data())].take(s);
}

// Into the grid of its state, or onto the list of big ones.
void PhysicsWorld::place(uint32_t slot) {
    Member& m = members_[slot];
    const bool moving = m.state == State::Moving;
    m.inGrid = true;
    if (m.shape.big) {
        m.x0 = 0, m.x1 = -1, m.z0 = 0, m.z1 = -1;
        (moving ? bigMoving_ : bigResting_).push_back(slot);
        if (!moving) bigRestingStamp_ = ++restingEpoch_;
        return;
    }
    cellsOf(m.shape, m.x0, m.x1, m.z0, m.z1);
    if (moving) keepBorders(m);
    probes_[slot].x0 = static_cast<int16_t>(m.x0);
    probes_[slot].z0 = static_cast<int16_t>(m.z0);
    auto& cells = moving ? movingCells_ : restingCells_;
    if (cells.empty()) return; // the first refit places it
    for (int x = m.x0; x <= m.x1; ++x)
        for (int z = m.z0; z <= m.z1; ++z) {
            const size_t cell = static_cast<size_t>(x) * nz_ + z;
            cells[cell].push_back(slot);
            if (!moving) restingStamp_[cell] = ++restingEpoch_;
            if (moving && !cellActive_[cell]) {
                cellActive_[cell] = 1;
                movingActive_.push_back(static_cast<uint32_t>(cell));
            }
        }
}

void PhysicsWorld::unplace(uint32_t slot) {
    Member& m = members_[slot];
    if (!m.inGrid) return;
    m.inGrid = false;
    const bool moving = m.state == State::Moving;
    if (m.x1 < m.x0) {
        eraseFrom(moving ? bigMoving_ : bigResting_, slot);
        if (!moving) bigRestingStamp_ = ++restingEpoch_;
        return;
    }
    auto& cells = moving ? movingCells_ : restingCells_;
    if (cells.empty()) return;
    for (int x = m.x0; x <= m.x1; ++x)
        for (int z = m.z0; z <= m.z1; ++z) {
            const size_t cell = static_cast<size_t>(x) * nz_ + z;
            eraseFrom(cells[cell], slot);
            if (!moving) restingStamp_[cell] = ++restingEpoch_;
        }
}

// A destroyed collider's slot goes back; its pairs end silently.
void PhysicsWorld::release(uint32_t slot) {
    Member& m = members_[slot];
    setState(slot, State::Parked, nullptr, nullptr);
    orphan(slot);
    m.collider = {};
    m.ptr = nullptr;
    marks_[slot].serial = ++m.serial; // the pairs others hold with it no longer match
    free_.push_back(slot);
}

// A scene load has ended every collider of the old scene at once. A step
// would hand their slots back only after the new scene's colliders joined,
// and the arrays would grow to hold both scenes; so they go back now. Their
// pairs end silently: nothing is left to be told. With no collider left the
// arrays go too (the grid keeps its cells, emptied, as the next world may fit
// them), so each world has them at its own size, not at the size of the most
// crowded world played before it.
void PhysicsWorld::releaseEnded() {
    for (size_t slot = members_.size(); slot-- > 0;)
        if (members_[slot].ptr && !members_[slot].collider) release(static_cast<uint32_t>(slot));
    const auto gone = [&](uint32_t slot) { return members_[slot].ptr == nullptr; };
    std::erase_if(grounds_, gone);
    std::erase_if(queue_, gone);
    dropEndedBodies();
    settleOrphans();
    exits_.clear();
    if (colliderCount() == 0) {
        ReleaseArray(members_);
        ReleaseArray(probes_);
        ReleaseArray(marks_);
        ReleaseArray(free_);
        pairs_ = {}; // every row was given back with its member
        for (std::vector<uint32_t>* list :
             {&resting_, &moving_, &bigResting_, &bigMoving_, &grounds_, &queue_})
            ReleaseArray(*list);
        for (std::vector<uint32_t>& cell : restingCells_)
            ReleaseArray(cell);
        for (std::vector<uint32_t>& cell : movingCells_)
            ReleaseArray(cell);
        if (bodies_.empty()) ReleaseArray(bodies_);
    }
}

// Hands the member's own pairs over; whatever no owner finds again this step
// leaves. A pair with a collider that is gone ends silently.
void PhysicsWorld::orphan(uint32_t slot) {
    Member& m = members_[slot];
    m.searched = 0;
    for (const Contact& c : m.contacts) {
        const Member& o = members_[c.slot];
        if (o.serial != c.serial) {
            --contacts_;
            continue;
        }
        handOver(m, o, c.trigger);
    }
    m.contacts.clear();
    if (m.row == kNoRow) return;
    // The pairs it owns in the table. Those others own with it need no
    // handing over: it meets no moving collider while it has no cells, so
    // they end at this step's settling, as a handover would end them (and
    // when it becomes one of the world's colliders, every pair is handed over).
    PairTable& t = pairs_;
    const size_t r = m.row;
    if (t.rowHeld[r] > 0) {
        t.forWords(r, [&](size_t w) {
            for (uint64_t bits = t.was[r * t.words + w]; bits; bits &= bits - 1) {
                const size_t c = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
                const uint64_t bit = uint64_t{1} << (c % 64);
                handOver(m, members_[t.slot[c]], (t.trigger[r * t.words + w] & bit) != 0);
            }
            t.was[r * t.words + w] = 0;
            return false;
        });
        t.rowHeld[r] = 0;
    }
}

void PhysicsWorld::handOver(const Member& a, const Member& b, bool trigger) {
    const Member& f = a.order < b.order ? a : b;
    const Member& s = a.order < b.order ? b : a;
    orphans_[orderKey(a.order, b.order)] = {f.collider, s.collider, f.order, s.order, trigger};
}

// A row of the pair table for a moving member that a sweep meets first: the
// crowd's body boxes, which meet no moving collider, never take one, so the
// table stays small enough to stay in cache. A row given back is free only
// after the next settling, which clears its column.
uint32_t PhysicsWorld::takeRow(uint32_t slot) {
    PairTable& t = pairs_;
    uint32_t r;
    if (!t.free.empty()) {
        r = t.free.back();
        t.free.pop_back();
        t.slot[r] = slot;
    } else {
        r = static_cast<uint32_t>(t.slot.size());
        t.slot.push_back(slot);
        t.serial.push_back(0);
        t.rowHeld.push_back(0);
    }
    t.serial[r] = members_[slot].serial;
    // Grown by a word a row, or an eighth once wide, the rows copied to their
    // longer places: the table is rows times words, so half again as many
    // words would more than double it.
    if (r >= t.words * 64) {
        const size_t words = t.words + std::max<size_t>(1, t.words / 8);
        const size_t maskWords = (words + 63) / 64;
        for (std::vector<uint64_t>* bits : {&t.was, &t.now, &t.trigger}) {
            std::vector<uint64_t> grown(words * 64 * words, 0);
            for (size_t q = 0; q < t.words * 64; ++q)
                std::copy_n(bits->begin() + static_cast<ptrdiff_t>(q * t.words), t.words,
                            grown.begin() + static_cast<ptrdiff_t>(q * words));
            bits->swap(grown);
        }
        // Mid-sweep, this step's findings need their words too.
        t.mask.assign(words * 64 * maskWords, 0);
        for (size_t q = 0; q < t.words * 64; ++q)
            for (size_t w = 0; w < t.words; ++w)
                if (t.was[q * words + w] | t.now[q * words + w])
                    t.mask[q * maskWords + w / 64] |= uint64_t{1} << (w % 64);
        t.words = words;
        t.maskWords = maskWords;
    }
    members_[slot].row = r;
    return r;
}

// The member stops moving; the pairs it owns were handed over already, and
// those others own with it leave at the next settling.
void PhysicsWorld::dropRow(uint32_t slot) {
    Member& m = members_[slot];
    if (m.row == kNoRow) return;
    pairs_.freeing.push_back(m.row);
    m.row = kNoRow;
}

// The sweep found the pair of these rows touching.
void PhysicsWorld::meet(uint32_t owner, uint32_t other) {
    PairTable& t = pairs_;
    const size_t w = other / 64;
    t.now[owner * t.words + w] |= uint64_t{1} << (other % 64);
    t.mask[owner * t.maskWords + w / 64] |= uint64_t{1} << (w % 64);
}

// This step's findings against the pairs held, 64 pairs to a word: what
// differs has begun or ended, and becomes the held state.
void PhysicsWorld::settlePairs() {
    PairTable& t = pairs_;
    for (size_t r = 0; r < t.slot.size(); ++r) {
        if (t.rowHeld[r] == 0 && !t.anyWords(r)) continue;
        const Member& m = members_[t.slot[r]];
        uint64_t* was = &t.was[r * t.words];
        uint64_t* now = &t.now[r * t.words];
        uint64_t* trigger = &t.trigger[r * t.words];
        t.forWords(r, [&](size_t w) {
            for (uint64_t bits = was[w] ^ now[w]; bits; bits &= bits - 1) {
                const size_t c = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
                const uint64_t bit = uint64_t{1} << (c % 64);
                const Member& o = members_[t.slot[c]];
                if (now[w] & bit) {
                    const bool trig = m.shape.trigger || o.shape.trigger;
                    trigger[w] = trig ? trigger[w] | bit : trigger[w] & ~bit;
                    ++t.rowHeld[r];
                    begin(m, o, trig);
                } else {
                    --t.rowHeld[r];
                    --contacts_;
                    // One that is gone takes its pairs along silently.
                    if ((trigger[w] & bit) && o.serial == t.serial[c]) {
                        exits_.push_back(
                            {Engine::Contact::TriggerExit, m.collider, o.collider, m.order, o.order});
                    }
                }
            }
            was[w] = now[w];
            now[w] = 0;
            return was[w] != 0;
        });
    }
    t.free.insert(t.free.end(), t.freeing.begin(), t.freeing.end());
    t.freeing.clear();
}

// A pair found that was not held: an entry, unless another owner let go of it this step.
void PhysicsWorld::begin(const Member& a, const Member& b, bool trigger) {
    if (!orphans_.empty()) {
        auto it = orphans_.find(orderKey(a.order, b.order));
        if (it != orphans_.end() && it->second.trigger == trigger) {
            orphans_.erase(it); // taken over: it began before this step
            return;
        }
    }
    ++contacts_;
    enter(a, b, trigger);
}

void PhysicsWorld::orphanAll() {
    for (uint32_t slot : moving_)
        orphan(slot);
}

bool PhysicsWorld::fits(const Shape& s) const {
    if (s.big) return true;
    return s.lo.x >= gridX_ - cell_ && s.lo.z >= gridZ_ - cell_ && s.hi.x <= gridX_ + nx_ * cell_ + cell_ &&
           s.hi.z <= gridZ_ + nz_ * cell_ + cell_;
}

// The grid spans the world's colliders, or the bodies' when the world has
// none. Anything outside, such as a body that fell off the world, is clamped
// into the border cells: clamping keeps overlapping bounds in shared cells, so
// no pair is lost, it only costs more tests there.
void PhysicsWorld::refit() {
    refitDue_ = false;
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (const std::vector<uint32_t>* list : {&resting_, &moving_}) {
        for (uint32_t slot : *list) {
            const Shape& s = members_[slot].shape;
            if (s.big) continue;
            minX = std::min(minX, s.lo.x);
            minZ = std::min(minZ, s.lo.z);
            maxX = std::max(maxX, s.hi.x);
            maxZ = std::max(maxZ, s.hi.z);
        }
        if (minX != INFINITY) break;
    }
    if (minX == INFINITY) minX = minZ = maxX = maxZ = 0.0f;
    // Only what was in the grid goes back: a disabled moving collider waits
    // on its list out of the grid, and must not meet anything until enabled.
    std::vector<uint32_t> placed;
    for (const std::vector<uint32_t>* list : {&resting_, &moving_})
        for (uint32_t slot : *list)
            if (members_[slot].inGrid) {
                placed.push_back(slot);
                unplace(slot);
            }
    gridX_ = minX;
    gridZ_ = minZ;
    cell_ = std::max(kCell, std::max(maxX - minX, maxZ - minZ) / (kMaxCells - 1));
    nx_ = std::min(static_cast<int>((maxX - minX) / cell_) + 1, kMaxCells);
    nz_ = std::min(static_cast<int>((maxZ - minZ) / cell_) + 1, kMaxCells);
    const size_t cells = static_cast<size_t>(nx_) * nz_;
    restingCells_.assign(cells, {});
    movingCells_.assign(cells, {});
    cellActive_.assign(cells, 0);
    restingStamp_.assign(cells, ++restingEpoch_);
    movingActive_.clear();
    for (uint32_t slot : placed)
        place(slot);
}

[[gnu::always_inline]] inline bool PhysicsWorld::touching(const Probe& a, const Probe& b) {
    if (!overlaps(a.lo, a.hi, b.lo, b.hi)) return false;
    if (a.sphere && b.sphere) {
        const float r = a.radius + b.radius;
        return distanceSquared(a.center, b.center) < r * r;
    }
    if (a.sphere || b.sphere) {
        const Probe& ball = a.sphere ? a : b;
        const Probe& box = a.sphere ? b : a;
        return distanceSquared(glm::clamp(ball.center, box.lo, box.hi), ball.center) <
               ball.radius * ball.radius;
    }
    return true;
}

void PhysicsWorld::probe(uint32_t slot) {
    const Member& m = members_[slot];
    Probe& p = probes_[slot];
    p.take(m.shape);
    p.order = m.order;
    p.moving = m.state == State::Moving;
    p.body = m.body;
    p.bodyKey = m.body ? m.body->objectId().index + 1 : 0;
}

// Each moving collider owns its pairs with the world's colliders and with
// the moving colliders that joined after it; a step compares what it finds
// with what it held, so a pair that stays costs one test and no lookup.
void PhysicsWorld::findContacts() {
    sweepMoving();
    settlePairs();
    for (size_t i = 0; i < moving_.size(); ++i)
        if (members_[moving_[i]].inGrid && !standsAsItStood(moving_[i])) findContacts(moving_[i]);
}

// Its shape has not moved since its last search, no world collider in its
// cells has been placed or taken out since, and every one it touches is
// still enabled, as all it touched were: the search would find what it holds.
bool PhysicsWorld::standsAsItStood(uint32_t slot) const {
    const Member& m = members_[slot];
    if (m.searched == 0 || bigRestingStamp_ > m.searched || !bigMoving_.empty()) return false;
    const Probe& me = probes_[slot];
    if (!(m.searchedAt == Extent{me.lo, me.hi, me.center, me.radius, me.sphere})) return false;
    // No cell's stamp is past the world's count: while that has not passed the search, no cell changed.
    if (restingEpoch_ > m.searched)
        for (int x = m.x0; x <= m.x1; ++x)
            for (int z = m.z0; z <= m.z1; ++z)
                if (restingStamp_[static_cast<size_t>(x) * nz_ + z] > m.searched) return false;
    for (const Contact& c : m.contacts)
        if (!members_[c.slot].ptr->enabled) return false;
    return true;
}

// Pairs of moving colliders, cell by cell: each cell keeps its moving
// colliders in order of their low x from step to step (an insertion sort
// mends the few that passed each other), so a sweep meets only the pairs
// that overlap along x, each once. A pair sharing several cells counts in the
// first of them; its finding goes to the row of the collider that joined
// earlier in the pair table.
void PhysicsWorld::sweepMoving() {
    for (size_t k = 0; k < movingActive_.size();) {
        const uint32_t cell = movingActive_[k];
        if (movingCells_[cell].empty()) {
            cellActive_[cell] = 0;
            movingActive_[k] = movingActive_.back();
            movingActive_.pop_back();
            continue;
        }
        const size_t n = movingCells_[cell].size();
        if (n > kSweepFrom)
            sweepCell(cell);
        else if (n > 1)
            pairCell(cell);
        ++k;
    }
}

// A cell of a few moving colliders: every pair of them, without the sweep's setting up.
void PhysicsWorld::pairCell(size_t cell) {
    const std::vector<uint32_t>& members = movingCells_[cell];
    const int16_t cx = static_cast<int16_t>(cell / static_cast<size_t>(nz_));
    const int16_t cz = static_cast<int16_t>(cell % static_cast<size_t>(nz_));
    for (size_t i = 0; i < members.size(); ++i) {
        const Probe& p = probes_[members[i]];
        for (size_t j = i + 1; j < members.size(); ++j) {
            const Probe& q = probes_[members[j]];
            if (std::max(p.x0, q.x0) != cx || std::max(p.z0, q.z0) != cz || p.body == q.body ||
                !heard(p, q) || !touching(p, q))
                continue;
            const uint32_t a = rowOf(members[i]), b = rowOf(members[j]);
            if (p.order < q.order)
                meet(a, b);
            else
                meet(b, a);
        }
    }
}

void PhysicsWorld::Sweep::resize(size_t n) {
    if (n <= keys.size()) return; // only grows: a cell reads the first n
    for (std::vector<float>* v : {&lox, &hix, &loy, &hiy, &loz, &hiz, &cx, &cy, &cz, &radius, &keys})
        v->resize(n);
    for (std::vector<uint32_t>* v : {&body, &first, &order, &row, &found, &sphere, &hit, &kind, &hears})
        v->resize(n);
}

// A crowd's sweep runs in lanes twice as wide where the processor has AVX2,
// chosen as the program starts: the same operations on the same numbers (no
// fused multiply-add), so the same results as on any other machine.
PF_SWEEP_LANES void PhysicsWorld::sweepCell(size_t cell) {
    std::vector<uint32_t>& members = movingCells_[cell];
    const size_t all = members.size();
    Sweep& s = sweep_;
    // A bound that is not a number overlaps nothing; it sorts last, where the sweep never reaches.
    s.resize(all);
    const int cx = static_cast<int>(cell / static_cast<size_t>(nz_));
    const int cz = static_cast<int>(cell % static_cast<size_t>(nz_));
    // A pair counts in the first cell both cover: here, if along x one of them
    // starts in this cell and along z one of them too (bit 0, bit 1 of `first`).
    auto firstHere = [&](const Probe& p) { return (p.x0 == cx ? 1u : 0u) | (p.z0 == cz ? 2u : 0u); };
    uint32_t kinds = 0, hears = 0;
    bool starts[4] = {false, false, false, false};
    for (size_t i = 0; i < all; ++i) {
        const Probe& p = probes_[members[i]];
        s.keys[i] = std::isnan(p.lo.x) ? INFINITY : p.lo.x;
        kinds |= p.kind;
        hears |= p.hears;
        starts[firstHere(p)] = true;
    }
    // Which `first` values can still make a pair here: a cell beside a crowd,
    // reached only by the crowd's edges, has none.
    const bool pairs[4] = {starts[3], starts[2] || starts[3], starts[1] || starts[3], true};
    for (size_t i = 1; i < all; ++i) {
        if (!(s.keys[i] < s.keys[i - 1])) continue;
        const float key = s.keys[i];
        const uint32_t slot = members[i];
        size_t j = i;
        for (; j > 0 && key < s.keys[j - 1]; --j) {
            s.keys[j] = s.keys[j - 1];
            members[j] = members[j - 1];
        }
        s.keys[j] = key;
        members[j] = slot;
    }
    // Only those that some collider of the cell may hear, or that hear one,
    // and that may have a pair counting here, are swept (a crowd's bodies hear
    // none of each other): still in order.
    size_t n = 0, boxes = 0;
    for (size_t j = 0; j < all; ++j) {
        const Probe& p = probes_[members[j]];
        const uint32_t first = firstHere(p);
        if (((p.hears & kinds) | (p.kind & hears)) == 0 || !pairs[first]) continue;
        const size_t i = n++;
        s.keys[i] = s.keys[j];
        s.lox[i] = p.lo.x, s.hix[i] = p.hi.x, s.loy[i] = p.lo.y, s.hiy[i] = p.hi.y;
        s.loz[i] = p.lo.z, s.hiz[i] = p.hi.z;
        s.cx[i] = p.center.x, s.cy[i] = p.center.y, s.cz[i] = p.center.z, s.radius[i] = p.radius;
        s.body[i] = p.bodyKey;
        s.first[i] = first;
        s.order[i] = p.order;
        s.row[i] = rowOf(members[j]);
        s.sphere[i] = p.sphere;
        boxes += !p.sphere;
        s.kind[i] = p.kind;
        s.hears[i] = p.hears;
    }
    for (size_t a = 0; a < n; ++a) {
        // The keys are in order, so the ones below this high x are a run: a
        // crowd's collider reaches over hundreds of others.
        const float* keys = s.keys.data();
        const size_t end = static_cast<size_t>(std::lower_bound(keys + a + 1, keys + n, s.hix[a]) - keys);
        if (end == a + 1) continue;
        // The same exact test as touching(), in lanes: spheres by their
        // centres' distance, a sphere and a box by the closest point of the
        // box, two boxes by their bounds. A pair sharing several cells counts
        // in the first of them.
        const float lox = s.lox[a], hix = s.hix[a], loy = s.loy[a], hiy = s.hiy[a], loz = s.loz[a],
                    hiz = s.hiz[a];
        const float ax = s.cx[a], ay = s.cy[a], az = s.cz[a], ar = s.radius[a];
        const uint32_t body = s.body[a], kind = s.kind[a], hearsA = s.hears[a];
        const bool ball = s.sphere[a] != 0;
        // Every field loaded and values picked by compares, as std::min and
        // std::max pick them: the lanes stay free of branches. A pair counts
        // in the first cell both cover: this one, along x and along z, for one
        // of them at least.
        const float* bLox = s.lox.data();
        const float* bHix = s.hix.data();
        const float* bLoy = s.loy.data();
        const float* bHiy = s.hiy.data();
        const float* bLoz = s.loz.data();
        const float* bHiz = s.hiz.data();
        const float* bCx = s.cx.data();
        const float* bCy = s.cy.data();
        const float* bCz = s.cz.data();
        const float* bR = s.radius.data();
        const uint32_t* bBody = s.body.data();
        const uint32_t* bFirst = s.first.data();
        const uint32_t* bSphere = s.sphere.data();
        const uint32_t* bKind = s.kind.data();
        const uint32_t* bHears = s.hears.data();
        const uint32_t first = s.first[a];
        uint32_t* hit = s.hit.data();
        if (ball && boxes == 0) {
            // Spheres alone (a crowd's touch ranges): the centres' distance, the
            // same sums as below take for two spheres.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC ivdep // hit shares no memory with the fields it is made from
#endif
            for (size_t b = a + 1; b < end; ++b) {
                const bool bounds = (lox < bHix[b]) & (bLox[b] < hix) & (loy < bHiy[b]) & (bLoy[b] < hiy) &
                                    (loz < bHiz[b]) & (bLoz[b] < hiz);
                const float dx = bCx[b] - ax, dy = bCy[b] - ay, dz = bCz[b] - az;
                const float r = ar + bR[b];
                hit[b] = bounds & ((first | bFirst[b]) == 3) & (bBody[b] != body) &
                         (((hearsA & bKind[b]) | (bHears[b] & kind)) != 0) &
                         (dx * dx + dy * dy + dz * dz < r * r);
            }
        } else if (ball) {
            // A sphere: another's centre, or a box's point nearest to this centre.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC ivdep // hit shares no memory with the fields it is made from
#endif
            for (size_t b = a + 1; b < end; ++b) {
                const float l0 = bLox[b], h0 = bHix[b], l1 = bLoy[b], h1 = bHiy[b], l2 = bLoz[b],
                            h2 = bHiz[b];
                const float c0 = bCx[b], c1 = bCy[b], c2 = bCz[b], rb = bR[b];
                const bool other = bSphere[b] != 0;
                const bool bounds =
                    (lox < h0) & (l0 < hix) & (loy < h1) & (l1 < hiy) & (loz < h2) & (l2 < hiz);
                const float m0 = ax < l0 ? l0 : ax, m1 = ay < l1 ? l1 : ay, m2 = az < l2 ? l2 : az;
                const float k0 = h0 < m0 ? h0 : m0, k1 = h1 < m1 ? h1 : m1, k2 = h2 < m2 ? h2 : m2;
                const float dx = (other ? c0 : k0) - ax, dy = (other ? c1 : k1) - ay,
                            dz = (other ? c2 : k2) - az;
                const float r = ar + (other ? rb : 0.0f);
                hit[b] = bounds & ((first | bFirst[b]) == 3) & (bBody[b] != body) &
                         (((hearsA & bKind[b]) | (bHears[b] & kind)) != 0) &
                         (dx * dx + dy * dy + dz * dz < r * r);
            }
        } else {
            // A box: a sphere's centre against it, or another box's bounds alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC ivdep // hit shares no memory with the fields it is made from
#endif
            for (size_t b = a + 1; b < end; ++b) {
                const float c0 = bCx[b], c1 = bCy[b], c2 = bCz[b], rb = bR[b];
                const bool bounds = (lox < bHix[b]) & (bLox[b] < hix) & (loy < bHiy[b]) & (bLoy[b] < hiy) &
                                    (loz < bHiz[b]) & (bLoz[b] < hiz);
                const float m0 = c0 < lox ? lox : c0, m1 = c1 < loy ? loy : c1, m2 = c2 < loz ? loz : c2;
                const float dx = (hix < m0 ? hix : m0) - c0, dy = (hiy < m1 ? hiy : m1) - c1,
                            dz = (hiz < m2 ? hiz : m2) - c2;
                hit[b] = bounds & ((first | bFirst[b]) == 3) & (bBody[b] != body) &
                         (((hearsA & bKind[b]) | (bHears[b] & kind)) != 0) &
                         ((dx * dx + dy * dy + dz * dz < rb * rb) | (bSphere[b] == 0));
            }
        }
        // The hits' places first, unconditionally written, then their pairs.
        uint32_t* found = s.found.data();
        size_t k = 0;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 4
#endif
        for (size_t b = a + 1; b < end; ++b) {
            found[k] = static_cast<uint32_t>(b);
            k += hit[b];
        }
        // The table's arrays held in locals, as the stores into it could
        // otherwise be its own fields; the owner picked without a branch
        // (it is either side about as often). A word that held pairs after
        // the last step is marked already: in a crowd most findings are
        // pairs held, and only a word found anew is marked.
        PairTable& t = pairs_;
        uint64_t* now = t.now.data();
        const uint64_t* was = t.was.data();
        uint64_t* mask = t.mask.data();
        const size_t words = t.words, maskWords = t.maskWords;
        const uint32_t* order = s.order.data();
        const uint32_t* row = s.row.data();
        const uint32_t orderA = order[a], rowA = row[a];
        for (size_t i = 0; i < k; ++i) {
            const size_t b = found[i];
            const bool mine = orderA < order[b];
            const uint32_t owner = mine ? rowA : row[b], other = mine ? row[b] : rowA;
            const size_t w = other / 64, at = owner * words + w;
            now[at] |= uint64_t{1} << (other % 64);
            if (!was[at]) mask[owner * maskWords + w / 64] |= uint64_t{1} << (w % 64);
        }
    }
}

void PhysicsWorld::findContacts(uint32_t slot) {
    Member& m = members_[slot];
    if (++pass_ == 0) { // wrapped: older passes must not look like this one
        for (Mark& k : marks_)
            k.seen = k.found = 0;
        pass_ = 1;
    }
    const uint32_t pass = pass_;
    hits_.clear();

    const Probe& me = probes_[slot];
    bool allEnabled = true;
    auto test = [&](uint32_t other) {
        Mark& k = marks_[other];
        if (k.seen == pass) return;
        k.seen = pass;
        const Probe& o = probes_[other];
        if (o.moving && (o.order < me.order || o.body == me.body)) return;
        if (!touching(me, o)) return;
        if (!o.moving && !members_[other].ptr->enabled) {
            allEnabled = false;
            return;
        }
        k.found = pass;
        hits_.emplace_back(other); // its own instance, so it stays inline in this hot loop
    };
    if (m.shape.big) {
        for (uint32_t other : resting_)
            test(other);
        for (uint32_t other : moving_)
            if (members_[other].inGrid) test(other);
    } else {
        for (int x = m.x0; x <= m.x1; ++x)
            for (int z = m.z0; z <= m.z1; ++z) {
                const size_t cell = static_cast<size_t>(x) * nz_ + z;
                for (uint32_t other : restingCells_[cell])
                    test(other);
            }
        for (uint32_t other : bigResting_)
            test(other);
        for (uint32_t other : bigMoving_)
            test(other);
    }

    // A pair held and found again stays, and its finding is used up; what
    // is left of the findings afterwards has begun.
    next_.clear();
    for (const Contact& c : m.contacts) {
        Mark& k = marks_[c.slot];
        const bool same = k.serial == c.serial;
        if (same && k.found == pass) {
            k.found = 0;
            next_.push_back(c);
            continue;
        }
        --contacts_;
        // A leave names both colliders; one that is gone takes its pairs along silently.
        if (c.trigger && same) {
            const Member& o = members_[c.slot];
            const bool mineFirst = m.order < o.order;
            const Member& f = mineFirst ? m : o;
            const Member& s = mineFirst ? o : m;
            exits_.push_back({Engine::Contact::TriggerExit, f.collider, s.collider, f.order, s.order});
        }
    }
    auto begun = [&](uint32_t other) {
        if (marks_[other].found != pass) return;
        const Member& o = members_[other];
        const bool trigger = me.trigger || probes_[other].trigger;
        next_.push_back({other, o.serial, trigger});
        begin(m, o, trigger);
    };
    for (uint32_t other : hits_)
        begun(other);
    m.contacts.swap(next_);
    // What it holds now is all it touches: until something changes, a search would find it again.
    m.searched = allEnabled && !m.shape.big && bigMoving_.empty() ? restingEpoch_ : 0;
    m.searchedAt = {me.lo, me.hi, me.center, me.radius, me.sphere};
}

void PhysicsWorld::enter(const Member& a, const Member& b, bool trigger) {
    const Member& f = a.order < b.order ? a : b;
    const Member& s = a.order < b.order ? b : a;
    (trigger ? enters_ : collisions_)
        .push_back({trigger ? Engine::Contact::TriggerEnter : Engine::Contact::CollisionEnter, f.collider,
                    s.collider, f.order, s.order});
}

// What no owner found again has ended.
void PhysicsWorld::settleOrphans() {
    for (const auto& [key, p] : orphans_) {
        --contacts_;
        if (p.trigger)
            exits_.push_back({Engine::Contact::TriggerExit, p.first, p.second, p.firstOrder, p.secondOrder});
    }
    orphans_.clear();
}

// Handlers run here, after the step's state is settled, so they may destroy or
// move anything; each delivery looks both colliders up again first.
void PhysicsWorld::dispatch() {
    // Each list in its colliders' joining order: their keys are sorted, with
    // their places, and each event is copied once (a reference's copy looks
    // the clone map up).
    events_.clear();
    for (std::vector<Event>* list : {&exits_, &enters_, &collisions_}) {
        sorted_.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const Event& e = (*list)[i];
            sorted_.emplace_back((static_cast<uint64_t>(e.firstOrder) << 32) | e.secondOrder, i);
        }
        std::sort(sorted_.begin(), sorted_.end());
        for (const auto& [key, i] : sorted_)
            events_.push_back((*list)[i]);
        list->clear();
    }
    for (const Event& e : events_) {
        for (int side = 0; side < 2; ++side) {
            Collider* to = (side == 0 ? e.first : e.second).get();
            Collider* other = (side == 0 ? e.second : e.first).get();
            if (!to || !other || doomed(to->node()) || doomed(other->node())) break;
            engine_.DeliverContact(to->node(), e.kind, *other);
        }
    }
}

size_t PhysicsWorld::arrayBytes() const {
    size_t bytes = members_.capacity() * sizeof(Member) + probes_.capacity() * sizeof(Probe) +
                   marks_.capacity() * sizeof(Mark) + bodies_.capacity() * sizeof(BodyEntry);
    for (const std::vector<uint32_t>* list :
         {&free_, &resting_, &moving_, &bigResting_, &bigMoving_, &grounds_, &queue_})
        bytes += list->capacity() * sizeof(uint32_t);
    for (const auto* cells : {&restingCells_, &movingCells_}) {
        bytes += cells->capacity() * sizeof(std::vector<uint32_t>);
        for (const std::vector<uint32_t>& cell : *cells)
            bytes += cell.capacity() * sizeof(uint32_t);
    }
    const PairTable& t = pairs_;
    for (const std::vector<uint64_t>* bits : {&t.was, &t.now, &t.trigger, &t.mask})
        bytes += bits->capacity() * sizeof(uint64_t);
    return bytes;
}

} // namespace pf
