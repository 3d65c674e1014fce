// The physics world's pair tracking against the simplest possible one: every
// pair of colliders tested after every step, the difference between steps
// turned into events in the documented order. Bodies wander, jump, stand,
// turn on and off, carry children with colliders of their own and bodies of
// their own, move those children and change size; the world's colliders are moved, switched and hidden; a few
// shapes are larger than the broad phase's limit, and a crowd keeps many to a
// cell. Some colliders say which sorts they hear, as the game's units do: a
// pair of colliders on bodies that neither side hears is never reported
// (unless one is too large for the cells). The wide one hears nothing.

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using pf::Collider;
using pf::Node;
using pf::Rigidbody;

namespace {

using Log = std::vector<std::string>;

struct Listener : pf::Component {
    std::shared_ptr<Log> log;
    void note(const char* what, Collider& other) {
        log->push_back(node().name() + ":" + what + ":" + other.node().name());
    }
    void OnTriggerEnter(Collider& other) { note("enter", other); }
    void OnTriggerExit(Collider& other) { note("exit", other); }
    void OnCollisionEnter(Collider& other) { note("hit", other); }
};

// Small steps with the odd jump, as walking, tweens and the catcher move units,
// and now and then a stand of a few steps, as people stop to work; one of a
// crowd stays near its home, as people do around their village.
struct Drifter : pf::Component {
    std::mt19937* rng = nullptr;
    bool crowd = false;
    glm::vec3 home{0.0f};
    int standing = 0;
    void FixedUpdate() {
        Rigidbody& body = *node().Get<Rigidbody>();
        std::uniform_real_distribution<float> step(-0.3f, 0.3f), place(-3.0f, 33.0f), chance(0.0f, 1.0f);
        if (standing > 0) {
            --standing;
            return;
        }
        if (chance(*rng) < 0.05f) standing = std::uniform_int_distribution<int>(1, 30)(*rng);
        glm::vec3 p = body.position() + glm::vec3(step(*rng), 0.2f * step(*rng), step(*rng));
        if (chance(*rng) < 0.01f) p = {place(*rng), 0.0f, place(*rng)};
        if (crowd && glm::length(p - home) > 3.0f) p = home + glm::vec3(step(*rng), 0.0f, step(*rng));
        body.MovePosition(p);
    }
};

struct Shape {
    glm::vec3 lo, hi, center;
    float radius;
    bool sphere;
};

Shape shapeOf(const Collider& c) {
    const Node& n = c.node();
    const glm::vec3 scale = glm::abs(n.lossyScale());
    Shape s{};
    s.sphere = c.shape == Collider::Shape::Sphere;
    s.center = n.TransformPoint(c.center);
    glm::vec3 half;
    if (s.sphere) {
        s.radius = std::abs(c.radius) * std::max({scale.x, scale.y, scale.z});
        half = glm::vec3(s.radius);
    } else {
        half = glm::abs(c.size) * scale * 0.5f;
    }
    s.lo = s.center - half;
    s.hi = s.center + half;
    return s;
}

float distanceSquared(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

bool touching(const Shape& a, const Shape& b) {
    if (!(a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y && a.lo.z < b.hi.z &&
          b.lo.z < a.hi.z))
        return false;
    if (a.sphere && b.sphere)
        return distanceSquared(a.center, b.center) < (a.radius + b.radius) * (a.radius + b.radius);
    if (a.sphere || b.sphere) {
        const Shape& ball = a.sphere ? a : b;
        const Shape& box = a.sphere ? b : a;
        return distanceSquared(glm::clamp(ball.center, box.lo, box.hi), ball.center) <
               ball.radius * ball.radius;
    }
    return true;
}

// Too large for the broad phase's cells: tested against every collider on a body.
bool big(const Shape& s) {
    return std::max(s.hi.x - s.lo.x, s.hi.z - s.lo.z) > 40.0f;
}

bool heard(const Collider& a, const Collider& b) {
    return ((a.hears & b.kind) | (b.hears & a.kind)) != 0;
}

bool present(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (!n->activeSelf()) return false;
    return true;
}

// The nearest body above the collider, if it is enabled.
const Rigidbody* bodyOf(const Collider& c) {
    for (const Node* n = &c.node(); n; n = n->parent())
        if (const Rigidbody* b = n->Get<Rigidbody>()) return b->enabled ? b : nullptr;
    return nullptr;
}

class PhysicsPairsTest : public ::testing::TestWithParam<unsigned> {
protected:
    pf::Engine engine;
    pf::PhysicsWorld physics{engine};
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::mt19937 rng{GetParam()};
    std::vector<Collider*> colliders; // in the order they join
    std::vector<Rigidbody*> bodies;
    std::vector<Node*> worldNodes;
    std::map<std::pair<size_t, size_t>, bool> overlapping; // pair -> trigger

    Collider& add(Node& n, bool sphere, bool trigger, float size) {
        Collider& c = n.Add<Collider>();
        c.shape = sphere ? Collider::Shape::Sphere : Collider::Shape::Box;
        c.isTrigger = trigger;
        c.radius = size / 2.0f;
        c.size = glm::vec3(size, 0.5f * size + 0.5f, size);
        n.Add<Listener>().log = log;
        colliders.push_back(&c);
        return c;
    }

    Node& node(const std::string& name, glm::vec3 at, Node* parent = nullptr) {
        Node& n = engine.CreateNode(name + std::to_string(colliders.size()), parent);
        if (parent)
            n.SetLocalPosition(at);
        else
            n.SetPosition(at);
        return n;
    }

    static constexpr uint32_t kRange = 2, kBody = 4;

    // Now and then a sort of its own and what it hears, else the default: everything.
    void hearing(Collider& c) {
        std::uniform_int_distribution<int> pick(0, 5);
        static constexpr uint32_t kinds[] = {1, kRange, kBody},
                                  hears[] = {~0u, 0, kRange, kBody, kRange | kBody};
        const int p = pick(rng), k = pick(rng) % 3, h = pick(rng) % 5;
        if (p < 3) return;
        c.kind = kinds[k];
        c.hears = hears[h];
    }

    void build() {
        std::uniform_real_distribution<float> place(0.0f, 30.0f), size(0.2f, 3.0f), chance(0.0f, 1.0f);
        for (int x = 0; x < 6; ++x) // tiles, edge to edge
            for (int z = 0; z < 6; ++z) {
                Node& t = node("Tile", {5.0f * x, 0.0f, 5.0f * z});
                add(t, false, true, 5.0f).size = {5.0f, 4.0f, 5.0f};
                worldNodes.push_back(&t);
            }
        for (int i = 0; i < 12; ++i) { // terrain's touch ranges and solid rocks
            Node& t = node("Stone", {place(rng), 0.0f, place(rng)});
            add(t, chance(rng) < 0.5f, chance(rng) < 0.7f, size(rng));
            worldNodes.push_back(&t);
        }
        Node& sheet = node("Sheet", {15.0f, -0.5f, 15.0f}); // wider than the broad phase takes
        add(sheet, false, true, 1.0f).size = {80.0f, 1.0f, 80.0f};
        worldNodes.push_back(&sheet);

        for (int i = 0; i < 40; ++i) {
            Node& root = node("Unit", {place(rng), 0.0f, place(rng)});
            Rigidbody& body = root.Add<Rigidbody>();
            body.isKinematic = true;
            root.Add<Drifter>().rng = &rng;
            bodies.push_back(&body);
            hearing(add(root, chance(rng) < 0.5f, chance(rng) < 0.5f, size(rng)));
            if (chance(rng) < 0.6f) { // a touch range, offset and scaled
                Node& range = node("Range", {chance(rng), 0.5f, 0.0f}, &root);
                range.SetLocalScale(glm::vec3(0.5f + chance(rng)));
                hearing(add(range, true, true, size(rng)));
            }
            if (chance(rng) < 0.2f) { // a body of its own below this one
                Node& rider = node("Rider", {0.0f, 1.0f, 0.0f}, &root);
                bodies.push_back(&rider.Add<Rigidbody>());
                bodies.back()->isKinematic = true;
                add(rider, true, chance(rng) < 0.5f, size(rng));
            }
        }
        for (int i = 0; i < 30; ++i) { // a crowd around one tile's corner, many to a cell
            const glm::vec3 home(12.5f, 0.0f, 12.5f);
            Node& root = node("Crowd", home + glm::vec3(place(rng), 0.0f, place(rng)) * 0.1f);
            bodies.push_back(&root.Add<Rigidbody>());
            bodies.back()->isKinematic = true;
            Drifter& d = root.Add<Drifter>();
            d.rng = &rng;
            d.crowd = true;
            d.home = home;
            // As the game's people: bodies hear nothing, touch ranges each other.
            Collider& box = add(root, false, false, 0.6f);
            Collider& range = add(node("Range", {0.0f, 0.5f, 0.0f}, &root), true, true, 2.4f);
            if (i % 5 != 0) {
                box.kind = kBody;
                box.hears = 0;
                range.kind = range.hears = kRange;
            }
        }
        Node& wide = node("Wide", {15.0f, 2.0f, 15.0f}); // a moving shape wider than the broad phase takes
        bodies.push_back(&wide.Add<Rigidbody>());
        bodies.back()->isKinematic = true;
        wide.Add<Drifter>().rng = &rng;
        Collider& band = add(wide, false, true, 1.0f);
        band.size = {45.0f, 0.5f, 3.0f};
        band.hears = 0;
    }

    // What the game may do between steps.
    void meddle() {
        std::uniform_real_distribution<float> chance(0.0f, 1.0f), place(0.0f, 30.0f);
        std::uniform_int_distribution<size_t> anyCollider(0, colliders.size() - 1),
            anyBody(0, bodies.size() - 1), anyWorld(0, worldNodes.size() - 1);
        if (chance(rng) < 0.10f) {
            Collider& c = *colliders[anyCollider(rng)];
            c.enabled = !c.enabled;
        }
        if (chance(rng) < 0.05f) {
            Rigidbody& b = *bodies[anyBody(rng)];
            b.enabled = !b.enabled;
        }
        if (chance(rng) < 0.05f) {
            Node& n = colliders[anyCollider(rng)]->node();
            n.SetActive(!n.activeSelf());
        }
        if (chance(rng) < 0.05f) worldNodes[anyWorld(rng)]->SetPosition({place(rng), 0.0f, place(rng)});
        if (chance(rng) < 0.05f) { // a unit's part moved within it, or a unit grown or shrunk
            Node& n = colliders[anyCollider(rng)]->node();
            if (n.parent())
                n.SetLocalPosition({chance(rng), 0.5f, chance(rng)});
            else if (n.Get<Rigidbody>())
                n.SetLocalScale(glm::vec3(0.5f + chance(rng)));
        }
    }

    // Every pair tested; the difference from the last step, in the order events are promised.
    Log expected() {
        std::vector<Shape> shapes;
        std::vector<const Rigidbody*> owners;
        std::vector<bool> live;
        for (const Collider* c : colliders) {
            shapes.push_back(shapeOf(*c));
            owners.push_back(bodyOf(*c));
            live.push_back(c->enabled && present(c->node()));
        }
        std::map<std::pair<size_t, size_t>, bool> now;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j)
                if (live[i] && live[j] && (owners[i] || owners[j]) && owners[i] != owners[j] &&
                    (!owners[i] || !owners[j] || big(shapes[i]) || big(shapes[j]) ||
                     heard(*colliders[i], *colliders[j])) &&
                    touching(shapes[i], shapes[j]))
                    now[{i, j}] = colliders[i]->isTrigger || colliders[j]->isTrigger;
        std::vector<std::tuple<std::string, size_t, size_t>> exits, enters, hits;
        for (const auto& [pair, trigger] : overlapping)
            if (!now.count(pair) && trigger) exits.emplace_back("exit", pair.first, pair.second);
        for (const auto& [pair, trigger] : now)
            if (!overlapping.count(pair))
                (trigger ? enters : hits).emplace_back(trigger ? "enter" : "hit", pair.first, pair.second);
        overlapping = std::move(now);
        Log out;
        for (const auto* list : {&exits, &enters, &hits})
            for (const auto& [what, i, j] : *list)
                for (auto [to, other] : {std::pair{i, j}, std::pair{j, i}})
                    if (colliders[to]->node().activeInHierarchy())
                        out.push_back(colliders[to]->node().name() + ":" + what + ":" +
                                      colliders[other]->node().name());
        return out;
    }
};

TEST_P(PhysicsPairsTest, EventsMatchTestingEveryPairAtEveryStep) {
    build();
    int steps = 0, events = 0;
    engine.SetPhysicsStep([&](float dt) {
        physics.Step(dt);
        const Log want = expected();
        ASSERT_EQ(*log, want) << "at step " << steps;
        events += static_cast<int>(want.size());
        log->clear();
        ++steps;
        meddle();
    });
    for (int i = 0; i < 1500 && !HasFatalFailure(); ++i)
        engine.Frame(0.02f);
    EXPECT_GT(steps, 1000);
    EXPECT_GT(events, 2000); // the walk met and left plenty
}

INSTANTIATE_TEST_SUITE_P(Seeds, PhysicsPairsTest, ::testing::Values(1u, 7u, 42u));

} // namespace

namespace {

// The grid is fitted again when most of the world moves at once; a disabled
// body's collider, waiting out of the grid, must stay out of it.
TEST(PhysicsRefitTest, ADisabledColliderMeetsNothingWhenTheGridIsFittedAgain) {
    pf::Engine engine;
    pf::PhysicsWorld physics{engine};
    auto log = std::make_shared<Log>();
    std::vector<Node*> tiles;
    for (int i = 0; i < 100; ++i) {
        Node& t = engine.CreateNode("Tile" + std::to_string(i));
        t.SetPosition({5.0f * (i % 10), 0.0f, 5.0f * (i / 10)});
        Collider& c = t.Add<Collider>();
        c.isTrigger = true;
        c.size = {5.0f, 4.0f, 5.0f};
        t.Add<Listener>().log = log;
        tiles.push_back(&t);
    }
    Node& unit = engine.CreateNode("Unit");
    unit.SetPosition({1.0f, 0.0f, 1.0f});
    Rigidbody& body = unit.Add<Rigidbody>();
    body.isKinematic = true;
    Collider& box = unit.Add<Collider>();
    box.size = glm::vec3(0.5f);
    unit.Add<Listener>().log = log;
    engine.Frame(0.02f);
    EXPECT_EQ(*log, (Log{"Tile0:enter:Unit", "Unit:enter:Tile0"}));
    log->clear();
    box.enabled = false;
    engine.Frame(0.02f);
    EXPECT_EQ(*log, (Log{"Tile0:exit:Unit", "Unit:exit:Tile0"}));
    log->clear();
    for (Node* t : tiles) // the whole world shifts a little: the grid follows it
        t->SetPosition(t->position() + glm::vec3(0.25f, 0.0f, 0.25f));
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_EQ(*log, Log{});
    box.enabled = true;
    engine.Frame(0.02f);
    EXPECT_EQ(*log, (Log{"Tile0:enter:Unit", "Unit:enter:Tile0"}));
}

} // namespace
