#pragma once
// The physics of one engine: moves the bodies, keeps them on the ground and
// reports triggers and collisions. Constructing it installs its step in the
// engine; make it after the engine and let it go before. See docs/physics.md.
//
// One step:
//   1. bodies: a MovePosition target is taken, then (bodies that are not
//      kinematic) gravity and velocity are integrated and the body is kept
//      on the ground of the mesh colliders under it;
//   2. colliders: those on no body (the world's) are placed once and again
//      only when their node reports a change; those on bodies are placed
//      every step; both sit in a uniform XZ grid;
//   3. contacts: each collider on a body keeps the list of pairs it owns
//      with the world's colliders, which the grid gives as candidates; pairs
//      of colliders on bodies meet in a sorted sweep of each cell and are
//      kept as bits of a pair table; the exact shapes decide, and the
//      difference against what was held becomes events, collected first and
//      dispatched after: leaves, then entries, then collisions.

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// A crowd's sweep is built twice on x86-64, for AVX2's wider lanes and for any
// processor, and the program picks one as it starts (see sweepCell).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define PF_SWEEP_LANES __attribute__((target_clones("avx2", "default")))
#else
#define PF_SWEEP_LANES
#endif

namespace pf {

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of this engine, or null.
    static PhysicsWorld* Of(const Engine& engine);

    // Bodies and colliders join by themselves when they start; existing ones join at construction.
    void Add(Collider& collider);
    void Add(Rigidbody& body);

    // One physics step; the engine calls it after FixedUpdate.
    void Step(float dt);

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    size_t colliderCount() const { return members_.size() - free_.size(); }
    // The colliders' slots, taken or free: the size of the world's arrays.
    size_t slotCount() const { return members_.size(); }
    // Slots the arrays have room for, and rows the pair table of moving colliders has.
    size_t slotCapacity() const { return members_.capacity(); }
    size_t pairRowCapacity() const { return pairs_.words * 64; }
    // Bytes the world's arrays of slots, lists, cells, bodies and pairs hold.
    size_t arrayBytes() const;
    size_t bodyCount() const { return bodies_.size(); }
    // Pairs overlapping after the last step.
    size_t contactCount() const { return contacts_; }

private:
    // Parked: not taking part (inactive, on its way out, or not placed yet).
    // Resting: on no body, placed when its node reports a change. Moving: on a
    // body, placed every step; it owns its pairs. Ground: a mesh collider.
    enum class State : uint8_t { Parked, Resting, Moving, Ground };
    static constexpr uint32_t kNoRow = UINT32_MAX;

    struct Shape {
        glm::vec3 lo{0.0f}, hi{0.0f}; // bounds
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        bool sphere = false, trigger = false;
        bool big = false; // too large for the grid: tested against everything
    };
    // What a pair test reads of a shape's place, compared bit for bit.
    struct Extent {
        glm::vec3 lo{0.0f}, hi{0.0f}, center{0.0f};
        float radius = 0.0f;
        uint32_t sphere = 0;
        bool operator==(const Extent& o) const;
    };
    // A pair as its owner keeps it; `serial` tells a reused slot from the collider that held it.
    struct Contact {
        uint32_t slot, serial;
        bool trigger;
    };
    struct Member {
        Ref<Collider> collider;
        Collider* ptr = nullptr; // valid while `collider` reads non-empty
        uint32_t order = 0;      // when it joined the world
        uint32_t serial = 0;
        State state = State::Parked;
        bool queued = false;
        bool inGrid = false;
        // A moving one's node, the nodes above it or its body reported a
        // change since its shape was last worked out (which leaves the node's
        // matrix up to date, so the next change reports again).
        bool stale = true;
        // Only this world's step moved its body since then: the walk up its
        // nodes would find them as before, and the scale it multiplied up.
        bool moved = false;
        glm::vec3 scale{1.0f};
        Rigidbody* body = nullptr;
        Node* bodyNode = nullptr;
        Shape shape;
        int x0 = 0, x1 = -1, z0 = 0, z1 = -1; // cells covered
        bool inside = false;                  // a moving one's cells end inside the grid
        float borders[8] = {};                // and their borders: x0, x0 + 1, x1, x1 + 1, then z
        uint32_t listIndex = 0;               // in resting_ or moving_
        uint32_t row = kNoRow;                // its row and column in the pair table while moving
        std::vector<Contact> contacts;        // the pairs a moving member owns with the world's colliders
        // restingEpoch_ at its last search of the world's colliders, if what it
        // found then is what it holds and all it touched (0: search again), and
        // its shape then.
        uint64_t searched = 0;
        Extent searchedAt;
    };
    // What a pair test reads of a collider, packed apart from the rest so a
    // crowd's tests stay in cache.
    struct Probe {
        glm::vec3 lo{0.0f}, hi{0.0f}, center{0.0f};
        float radius = 0.0f;
        uint32_t order = 0;
        bool sphere = false, trigger = false, moving = false;
        int16_t x0 = 0, z0 = 0; // its first cell, for a moving one in the grid
        const Rigidbody* body = nullptr;
        uint32_t bodyKey = 0;           // tells bodies apart in the sweep's lanes
        uint32_t kind = 1, hears = ~0u; // the collider's; a pair neither side hears is never tested

        void take(const Shape& s) {
            lo = s.lo, hi = s.hi, center = s.center, radius = s.radius;
            sphere = s.sphere, trigger = s.trigger;
        }
    };
    // The owner's pass that last tested the slot and found it touching (until
    // a held pair uses the finding up), and the slot's serial.
    struct Mark {
        uint32_t seen = 0, found = 0, serial = 0;
    };
    // A cell's moving colliders as its sweep reads them, one array per field
    // in the order of their low x, so the pair tests run in vector lanes.
    struct Sweep {
        std::vector<float> lox, hix, loy, hiy, loz, hiz, cx, cy, cz, radius, keys;
        std::vector<uint32_t> body, first, order, row,
            found; // first: bit 0, 1 for the first cell along x, z
        std::vector<uint32_t> sphere, hit, kind, hears;
        void resize(size_t n);
    };
    // Pairs of moving colliders, one bit each: row the owner (the one that
    // joined earlier), column the other. `was` holds the pairs touching after
    // the last step, `now` what this step's sweep found, `trigger` whether a
    // held pair began as a trigger pair.
    struct PairTable {
        std::vector<uint64_t> was, now, trigger;
        size_t words = 0;           // per row; rows = words * 64
        std::vector<uint64_t> mask; // per row, the words that may hold bits
        size_t maskWords = 0;
        std::vector<uint32_t> slot;    // per row, the member that holds it or held it last
        std::vector<uint32_t> serial;  // per row, the member's serial when it took the row
        std::vector<uint32_t> free;    // rows to take
        std::vector<uint32_t> freeing; // rows given back, free after the next settling
        std::vector<uint32_t> rowHeld; // per row, pairs held in `was`

        // A row holding no pair has a word only if this step found a pair in it.
        bool anyWords(size_t r) const {
            for (size_t k = 0; k < maskWords; ++k)
                if (mask[r * maskWords + k]) return true;
            return false;
        }

        // Calls fn(w) for each word of row r that may hold bits; fn answers
        // whether it still does.
        template <class Fn> void forWords(size_t r, Fn&& fn) {
            uint64_t* m = &mask[r * maskWords];
            for (size_t k = 0; k < maskWords; ++k)
                for (uint64_t bits = m[k]; bits; bits &= bits - 1) {
                    const size_t w = k * 64 + static_cast<size_t>(__builtin_ctzll(bits));
                    if (!fn(w)) m[k] &= ~(uint64_t{1} << (w % 64));
                }
        }
    };
    struct Event {
        Engine::Contact kind;
        Ref<Collider> first, second;
        uint32_t firstOrder, secondOrder;
    };
    // A pair whose owner let go of it this step: taken over without an event
    // when another owner still finds it, a leave otherwise.
    struct Orphan {
        Ref<Collider> first, second;
        uint32_t firstOrder, secondOrder;
        bool trigger;
    };
    // A body's ground height is kept while it stays at the same x and z over
    // the same ground (groundEpoch_).
    struct BodyEntry {
        Ref<Rigidbody> body;
        bool enabled;
        uint64_t groundEpoch = 0;
        uint32_t groundX = 0, groundZ = 0; // the bits of the x and z it was taken at
        std::optional<float> ground;
    };
    // What a ground height depends on: the ground colliders, their meshes'
    // geometry and their nodes' placement.
    struct GroundKey {
        uint64_t collider; // its object id, which no later collider shares
        uint64_t meshes;   // meshes it was given
        const Mesh* mesh;
        uint64_t version;
        glm::mat4 world;
        bool operator==(const GroundKey&) const = default;
    };

    void watched(Node& node);
    void queue(uint32_t slot);
    void queueSubtree(Node& node);
    void dropEndedBodies();
    void moveBodies(float dt);
    void processQueue();
    void placeMoving();
    // Looks the member's node up: live, and the nearest enabled body.
    bool classify(Member& m, Rigidbody*& body, Node*& bodyNode) const;
    void setState(uint32_t slot, State state, Rigidbody* body, Node* bodyNode);
    void shapeOf(Member& m, const glm::vec3& lossyScale);
    void unplace(uint32_t slot);
    void place(uint32_t slot);
    void release(uint32_t slot);
    void releaseEnded();
    void orphan(uint32_t slot);
    void orphanAll();
    uint32_t takeRow(uint32_t slot);
    uint32_t rowOf(uint32_t slot) {
        const uint32_t r = members_[slot].row;
        return r != kNoRow ? r : takeRow(slot);
    }
    void dropRow(uint32_t slot);
    void meet(uint32_t owner, uint32_t other);
    void settlePairs();
    void handOver(const Member& a, const Member& b, bool trigger);
    void begin(const Member& a, const Member& b, bool trigger);
    void refit();
    bool fits(const Shape& s) const;
    // Clamped into the grid, so anything outside falls into the border cells.
    int cellOf(float v, float origin, int count, bool high) const;
    void cellsOf(const Shape& s, int& x0, int& x1, int& z0, int& z1) const;
    bool withinCells(const Member& m) const;
    void keepBorders(Member& m) const;
    void findContacts();
    void sweepMoving();
    PF_SWEEP_LANES void sweepCell(size_t cell);
    void pairCell(size_t cell);
    bool standsAsItStood(uint32_t slot) const;
    void findContacts(uint32_t slot);
    void probe(uint32_t slot);
    static bool touching(const Probe& a, const Probe& b);
    static bool heard(const Probe& a, const Probe& b) {
        return ((a.hears & b.kind) | (b.hears & a.kind)) != 0;
    }
    void enter(const Member& a, const Member& b, bool trigger);
    void settleOrphans();
    void dispatch();

    Engine& engine_;
    uint32_t id_;
    std::vector<Member> members_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> resting_, moving_, grounds_, queue_;
    std::vector<uint32_t> bigResting_, bigMoving_;
    std::vector<BodyEntry> bodies_;
    std::vector<Collider*> groundsNow_;
    std::vector<GroundKey> groundKeys_, groundKeysNow_;
    uint64_t groundEpoch_ = 1; // moves on when any GroundKey changes
    bool ownMove_ = false;     // a body's node is being placed by moveBodies
    std::unordered_set<uint64_t> joinedBodies_;
    uint32_t nextOrder_ = 0;
    size_t contacts_ = 0;
    bool refitDue_ = true;

    // One grid geometry, fitted to the world's colliders, for two grids.
    float gridX_ = 0.0f, gridZ_ = 0.0f, cell_ = 1.0f;
    int nx_ = 1, nz_ = 1;
    std::vector<std::vector<uint32_t>> restingCells_, movingCells_;
    std::vector<uint32_t> movingActive_; // the cells that have held a moving collider since last checked
    std::vector<uint8_t> cellActive_;
    Sweep sweep_;
    PairTable pairs_;

    std::vector<Probe> probes_;
    std::vector<Mark> marks_;
    uint32_t pass_ = 0;
    // Moves on whenever one of the world's colliders is placed or taken out;
    // each cell of the grid, and the list of those too large for it, keep the
    // count at their last change.
    uint64_t restingEpoch_ = 1, bigRestingStamp_ = 1;
    std::vector<uint64_t> restingStamp_;
    std::vector<uint32_t> hits_;
    std::vector<Contact> next_;
    std::unordered_map<uint64_t, Orphan> orphans_;
    std::vector<Event> exits_, enters_, collisions_, events_;
    std::vector<std::pair<uint64_t, size_t>> sorted_; // an event list's keys and places
};

} // namespace pf
