#pragma once
// The physics of one engine: moves the bodies, keeps them on the ground and
// reports triggers and collisions. Constructing it installs its step in the
// engine; make it after the engine and let it go before. See docs/physics.md.
//
// One step:
//   1. bodies: a MovePosition target is taken, then (bodies that are not
//      kinematic) gravity and velocity are integrated and the body is kept
//      on the ground of the mesh colliders under it;
//   2. overlaps: every active box or sphere collider is placed, a uniform XZ
//      grid finds the candidate pairs of colliders that a body is on, and the
//      exact shapes decide;
//   3. changes against the last step become events, collected first and
//      dispatched after: leaves, then entries, then collisions.

#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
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

    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }
    // Pairs overlapping after the last step.
    size_t contactCount() const { return pairs_.size(); }

private:
    // A collider as placed for this step.
    struct Item {
        Collider* collider;
        ObjectId id;
        uint32_t order; // when it joined the world
        Rigidbody* body;
        bool trigger;
        bool sphere;
        bool big; // too large for the grid: tested against everything
        glm::vec3 center;
        float radius;
        glm::vec3 lo, hi;   // bounds
        int x0, x1, z0, z1; // cells covered
    };
    // Item indices by cell, compact: cell c holds items[start[c] .. start[c + 1]).
    struct Grid {
        std::vector<int> start, items;
    };
    // Trigger and collision pairs of the same colliders are different pairs.
    struct PairKey {
        uint64_t a, b; // ids, lower first
        bool trigger;
        friend bool operator==(const PairKey&, const PairKey&) = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const;
    };
    // `first` joined the world first and hears first.
    struct Pair {
        Ref<Collider> first, second;
        uint32_t firstOrder, secondOrder;
        uint64_t step; // last step it overlapped
    };
    struct Event {
        Engine::Contact kind;
        Ref<Collider> first, second;
        uint32_t firstOrder, secondOrder;
    };
    struct Member {
        Ref<Collider> collider;
        uint32_t order;
    };

    void removeDead();
    void moveBodies(float dt);
    void placeColliders();
    void buildGrids();
    void fitGrid();
    void fill(Grid& grid, size_t begin, size_t end);
    // Clamped into the grid, so anything outside falls into the border cells.
    int cellX(float x) const;
    int cellZ(float z) const;
    void findPairs();
    void consider(size_t i, size_t j);
    void collectExits();
    void dispatch();

    Engine& engine_;
    std::vector<Member> colliders_;
    std::vector<Ref<Rigidbody>> bodies_;
    std::unordered_set<uint64_t> joined_; // ids of members, so nothing joins twice
    uint32_t nextOrder_ = 0;
    uint64_t step_ = 0;

    // This step's colliders: the world's own (no body) first, then those on bodies.
    std::vector<Item> items_, onBodies_;
    size_t statics_ = 0;
    std::vector<Collider*> grounds_;
    // One grid geometry for two grids: the world's colliders, rebuilt only when
    // one of them changes, and the bodies' colliders, rebuilt every step.
    float gridX_ = 0.0f, gridZ_ = 0.0f, cell_ = 1.0f;
    int nx_ = 1, nz_ = 1;
    Grid staticGrid_, bodyGrid_;
    std::vector<Item> gridStatics_; // the world's colliders as the static grid holds them
    std::vector<size_t> seen_;

    std::unordered_map<PairKey, Pair, PairKeyHash> pairs_;
    std::vector<Event> exits_, enters_, collisions_;
};

} // namespace pf
