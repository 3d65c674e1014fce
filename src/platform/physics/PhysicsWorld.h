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
//   3. contacts: each collider on a body keeps the list of pairs it owns;
//      the grid gives its candidates among the world's colliders and a sorted
//      sweep of each cell its partners on other bodies, the exact shapes
//      decide, and the difference against the list becomes events, collected
//      first and dispatched after: leaves, then entries, then collisions.

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    size_t bodyCount() const { return bodies_.size(); }
    // Pairs overlapping after the last step.
    size_t contactCount() const { return contacts_; }

private:
    // Parked: not taking part (inactive, on its way out, or not placed yet).
    // Resting: on no body, placed when its node reports a change. Moving: on a
    // body, placed every step; it owns its pairs. Ground: a mesh collider.
    enum class State : uint8_t { Parked, Resting, Moving, Ground };

    struct Shape {
        glm::vec3 lo{0.0f}, hi{0.0f}; // bounds
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        bool sphere = false, trigger = false;
        bool big = false; // too large for the grid: tested against everything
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
        Rigidbody* body = nullptr;
        Node* bodyNode = nullptr;
        Shape shape;
        int x0 = 0, x1 = -1, z0 = 0, z1 = -1; // cells covered
        uint32_t listIndex = 0;               // in resting_ or moving_
        std::vector<Contact> contacts;        // the pairs a moving member owns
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
        uint32_t bodyKey = 0; // tells bodies apart in the sweep's lanes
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
        std::vector<uint32_t> body, first, order, list,
            found; // first: bit 0, 1 for the first cell along x, z
        std::vector<uint32_t> sphere, hit;
        void resize(size_t n);
    };
    // A pair of moving colliders the sweep found, by its owner's place in moving_.
    struct Met {
        uint32_t owner, other;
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
    struct BodyEntry {
        Ref<Rigidbody> body;
        bool enabled;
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
    void shapeOf(Member& m);
    void unplace(uint32_t slot);
    void place(uint32_t slot);
    void release(uint32_t slot);
    void releaseEnded();
    void orphan(uint32_t slot);
    void orphanAll();
    void refit();
    bool fits(const Shape& s) const;
    // Clamped into the grid, so anything outside falls into the border cells.
    int cellOf(float v, float origin, int count, bool high) const;
    void cellsOf(const Shape& s, int& x0, int& x1, int& z0, int& z1) const;
    bool withinCells(const Member& m) const;
    void findContacts();
    void sweepMoving();
    void sweepCell(size_t cell);
    void pairCell(size_t cell);
    void findContacts(uint32_t slot);
    void probe(uint32_t slot);
    static bool touching(const Probe& a, const Probe& b);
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
    std::vector<Met> met_;
    std::vector<uint32_t> metStart_, metOther_; // met_ grouped by owner: metOther_[metStart_[i]...]

    std::vector<Probe> probes_;
    std::vector<Mark> marks_;
    uint32_t pass_ = 0;
    std::vector<uint32_t> hits_;
    std::vector<Contact> next_;
    std::unordered_map<uint64_t, Orphan> orphans_;
    std::vector<Event> exits_, enters_, collisions_, events_;
};

} // namespace pf
